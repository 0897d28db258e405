#include "skin_art_writer.h"

#include <QDir>
#include <QImage>

#include "gif_writer.h"
#include "key_icons.h"
#include "keycap_images.h"
#include "led_mode_icons.h"
#include "led_preview.h"
#include "macro_icons.h"
#include "mouse_picture.h"
#include "preset_icons.h"
#include "rate_icons.h"
#include "tab_images.h"

namespace skin_art {
namespace {

constexpr int kKeyRows = 12;
constexpr int kReportRates = 4;

}  // namespace

QStringList WriteSkinArt(const QString& folder) {
    QStringList failed;
    const QDir dir(folder);
    if (!dir.mkpath(".")) return {folder};
    auto png = [&](const QString& name, const QImage& image) {
        if (!image.save(dir.filePath(name), "PNG")) failed << name;
    };
    png("mouse_top.png", MousePicture());
    png("tab_normal.png", TabNormal());
    png("tab_pushed.png", TabPushed());
    for (int n = 1; n <= kKeyRows; ++n) {
        png(QString("key_%1.png").arg(n), KeyIcon(n, false));
        png(QString("key_%1_hover.png").arg(n), KeyIcon(n, true));
    }
    for (int k = 1; k <= kReportRates; ++k) {
        png(QString("rate_%1.png").arg(k), RateIcon(k, false));
        png(QString("rate_%1_marked.png").arg(k), RateIcon(k, true));
    }
    for (int mode = 0; mode < kLedModes; ++mode) png(QString("led_mode_%1.png").arg(mode), LedModeIcon(mode));
    for (int preset = 0; preset < kFirePresets; ++preset)
        png(QString("fire_preset_%1.png").arg(preset), PresetIcon(preset));
    if (!WriteGif(dir.filePath("led_preview.gif"), LedPreviewFrames())) failed << "led_preview.gif";
    return failed;
}

QStringList WriteKeyboardArt(const QString& folder) {
    QStringList failed;
    const QDir dir(folder);
    if (!dir.mkpath(".")) return {folder};
    for (const bool changed : {false, true})
        for (const bool spacebar : {false, true}) {
            const QString name = QString("key_%1%2.png").arg(changed ? "change" : "normal", spacebar ? "_Spacebar" : "");
            if (!Keycap(changed, spacebar).save(dir.filePath(name), "PNG")) failed << name;
        }
    return failed;
}

QStringList WriteMacroArt(const QString& folder) {
    QStringList failed;
    const QDir dir(folder);
    if (!dir.mkpath(".")) return {folder};
    for (auto [name, image] : {std::pair{QString("macroicons.png"), MacroIconStrip()},
                               std::pair{QString("recbtn_nr.png"), RecordButton(false)},
                               std::pair{QString("recbtn_dn.png"), RecordButton(true)}})
        if (!image.save(dir.filePath(name), "PNG")) failed << name;
    return failed;
}

}  // namespace skin_art
