/*
 * Writes the skin's images into a folder by handing each image's drawing function to ArtFolder.
 * ArtFolder renders the image at scale 1 and scale 2, saves both PNGs and collects the names that
 * failed. Each Write function makes its own ArtFolder, so every call reports only its own
 * failures. A folder that cannot be created is reported as the folder's path alone, before
 * anything is drawn. The LED previews are animated GIFs, each written once rather than at two
 * densities.
 */
#include "skin_art_writer.h"

#include <QDir>
#include <QImage>
#include <functional>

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

// Key icons are numbered 1..12, and each gets a hover look as well.
constexpr int kKeyRows = 12;
// The rates are numbered 1..4 and passed to RateIcon as its step.
constexpr int kReportRates = 4;

// Every image is written twice: "name.png" and, drawn at twice the density
// for scaled interfaces, "name@2x.png".
using Drawing = std::function<QImage(qreal scale)>;

// Owns the output directory and the list of names that could not be saved. The constructor creates
// the folder, with any missing parents, once.
class ArtFolder {
  public:
    // m_dir is declared before m_made, so the directory exists by the time mkpath runs on it.
    explicit ArtFolder(const QString& folder) : m_dir(folder), m_made(m_dir.mkpath(".")) {}
    bool Made() const { return m_made; }
    void Png(const QString& name, const Drawing& draw) {
        const QString stem = name.chopped(4);
        // The drawing function is called twice, once per scale, and each save failure is recorded
        // under its own file name.
        if (!draw(1).save(m_dir.filePath(name), "PNG")) m_failed << name;
        if (!draw(2).save(m_dir.filePath(stem + "@2x.png"), "PNG")) m_failed << stem + "@2x.png";
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QStringList& Failed() { return m_failed; }

  private:
    QDir m_dir;
    bool m_made;
    QStringList m_failed;
};

}  // namespace

QStringList WriteSkinArt(const QString& folder) {
    ArtFolder out(folder);
    // A single entry holding the folder itself tells the caller that nothing was attempted.
    if (!out.Made()) return {folder};
    out.Png("mouse_top.png", [](qreal s) { return MousePicture(s); });
    out.Png("tab_normal.png", [](qreal s) { return TabNormal(s); });
    out.Png("tab_pushed.png", [](qreal s) { return TabPushed(s); });
    for (int n = 1; n <= kKeyRows; ++n) {
        out.Png(QString("key_%1.png").arg(n), [n](qreal s) { return KeyIcon(n, false, s); });
        out.Png(QString("key_%1_hover.png").arg(n), [n](qreal s) { return KeyIcon(n, true, s); });
    }
    for (int k = 1; k <= kReportRates; ++k) {
        out.Png(QString("rate_%1.png").arg(k), [k](qreal s) { return RateIcon(k, false, s); });
        out.Png(QString("rate_%1_marked.png").arg(k),
                [k](qreal s) { return RateIcon(k, true, s); });
    }
    for (int mode = 0; mode < kLedModes; ++mode)
        out.Png(QString("led_mode_%1.png").arg(mode),
                [mode](qreal s) { return LedModeIcon(mode, s); });
    for (int preset = 0; preset < kFirePresets; ++preset)
        out.Png(QString("fire_preset_%1.png").arg(preset),
                [preset](qreal s) { return PresetIcon(preset, s); });
    if (!WriteGif(out.Path("led_preview.gif"), LedPreviewFrames()))
        out.Failed() << "led_preview.gif";
    // Each entry of kLedEffectFiles adds one more preview, named after the entry's name field.
    for (const LedEffectFile& file : kLedEffectFiles) {
        const QString name = QString("led_preview_%1.gif").arg(file.name);
        if (!WriteGif(out.Path(name), LedPreviewFrames(file.effect))) out.Failed() << name;
    }
    return out.Failed();
}

QStringList WriteKeyboardArt(const QString& folder) {
    ArtFolder out(folder);
    if (!out.Made()) return {folder};
    // These loops produce four caps: key_normal.png, key_normal_Spacebar.png, key_change.png and
    // key_change_Spacebar.png.
    for (const bool changed : {false, true})
        for (const bool spacebar : {false, true}) {
            const QString name =
                QString("key_%1%2.png")
                    .arg(changed ? "change" : "normal", spacebar ? "_Spacebar" : "");
            out.Png(name, [=](qreal s) { return Keycap(changed, spacebar, s); });
        }
    return out.Failed();
}

QStringList WriteMacroArt(const QString& folder) {
    ArtFolder out(folder);
    if (!out.Made()) return {folder};
    out.Png("macroicons.png", [](qreal s) { return MacroIconStrip(s); });
    out.Png("recbtn_nr.png", [](qreal s) { return RecordButton(false, s); });
    out.Png("recbtn_dn.png", [](qreal s) { return RecordButton(true, s); });
    return out.Failed();
}

}  // namespace skin_art
