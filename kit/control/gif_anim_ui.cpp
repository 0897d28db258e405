/*
 * Decodes the control's bkimage into a cache of premultiplied frames and per-frame delays, then
 * steps through them on a manager timer. LoadFrames fills the Frames cache lazily: painting and
 * DoInit ask only for the first frame, while GetFrameCount and PlayGif ask for all of them, which
 * decodes the file again from the start when only the first frame is held. PlayGif arms the timer
 * through ScheduleNext. Each tick in DoEvent advances m_frame modulo the frame count, invalidates,
 * and re-arms the timer with the new frame's delay. PauseGif kills the timer, StopGif also rewinds
 * to frame 0, and a new bkimage stops playback and forces a reload.
 */
#include "kit/control/gif_anim_ui.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <optional>
#include <vector>

#include "kit/core/bounded_file.h"
#include "kit/core/image_description.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"

namespace kit {
namespace {
// Timer id passed to the manager's SetTimer and KillTimer and matched against event.wParam in
// DoEvent, so this control's frame ticks are told apart from other timer events.
constexpr UINT kFrameTimer = 0x7FFF0002u;
}

// file names the bkimage file the cached images came from. images and delays are cleared and
// pushed together, one delay per frame, so both always have the same length.
struct CGifAnimUI::Frames {
    std::string file;
    std::vector<QImage> images;
    std::vector<int> delays;  // milliseconds
    bool complete = false;    // every frame decoded, not only the first
};

CGifAnimUI::CGifAnimUI() : m_frames(std::make_unique<Frames>()) {}
CGifAnimUI::~CGifAnimUI() = default;

void* CGifAnimUI::GetInterface(std::string_view name) {
    if (EqualsNoCase(name, "GifAnim")) return this;
    return CControlUI::GetInterface(name);
}

// Loads every frame before counting, so the result covers the whole file and not just the first
// frame that painting needed; the const_cast lets this const method fill the cache.
int CGifAnimUI::GetFrameCount() const {
    const_cast<CGifAnimUI*>(this)->LoadFrames(true);
    return static_cast<int>(m_frames->images.size());
}

bool CGifAnimUI::LoadFrames(bool allFrames) {
    std::string file = ImageDescription::Parse(m_bkImage).file;
    // Until it plays, a picture shows its first frame only: the others can
    // take megabytes that many windows never need.
    if (file == m_frames->file && !m_frames->images.empty() && (m_frames->complete || !allFrames))
        return true;
    m_frames->file = file;
    m_frames->images.clear();
    m_frames->delays.clear();
    m_frames->complete = false;
    // The cache is reset before these early returns, so a failed load leaves it empty; because a
    // hit needs a non-empty images list, the next call tries the file again.
    if (!m_manager || file.empty()) return false;
    std::string path = m_manager->ResolveSkinPath(file);
    if (path.empty()) return false;
    std::string why;
    std::optional<QByteArray> data = ReadBoundedFile(path, why, kMaxSkinImageBytes);
    if (!data) {
        m_frames->complete = true;  // nothing more to read from it
        return false;
    }
    QBuffer buffer(&*data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Bounded: a damaged file must not make us decode forever.
    const int limit = allFrames ? 2000 : 1;
    for (int i = 0; i < limit && reader.canRead(); ++i) {
        QImage frame = reader.read();
        if (frame.isNull()) break;
        m_frames->images.push_back(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        int delay = reader.nextImageDelay();
        // Delays of 10 ms or less, including 0 and negative values, become 100 ms; a frame
        // reporting 0 is shown for 100 ms.
        m_frames->delays.push_back(delay > 10 ? delay : 100);
    }
    // complete is set when all frames were requested, even if the 2000 cap stopped decoding, or
    // when a first-frame load found nothing more to read, so a one-frame picture is not decoded a
    // second time by PlayGif.
    m_frames->complete = allFrames || !reader.canRead();
    // With autosize the control is fixed to the first frame's pixel size after each successful
    // decode.
    if (m_autoSize && !m_frames->images.empty()) {
        SetFixedWidth(m_frames->images.front().width());
        SetFixedHeight(m_frames->images.front().height());
    }
    return !m_frames->images.empty();
}

void CGifAnimUI::DoInit() {
    LoadFrames();
    if (m_autoPlay) PlayGif();
}

void CGifAnimUI::ScheduleNext() {
    if (!m_manager || m_frames->delays.empty()) return;
    // The current frame's delay sets the wait: if frame 3 has an 80 ms delay, it stays on screen
    // 80 ms before DoEvent moves on to frame 4.
    m_manager->SetTimer(this, kFrameTimer, static_cast<UINT>(m_frames->delays[static_cast<size_t>(m_frame)]));
}

void CGifAnimUI::PlayGif() {
    // A picture that is already playing, unreadable, or down to a single frame never starts the
    // timer; GetFrameCount here hits the cache that LoadFrames(true) just filled.
    if (m_playing || !LoadFrames(true) || GetFrameCount() < 2) return;
    m_playing = true;
    ScheduleNext();
}

void CGifAnimUI::PauseGif() {
    if (!m_playing) return;
    m_playing = false;
    if (m_manager) m_manager->KillTimer(this, kFrameTimer);
}

void CGifAnimUI::StopGif() {
    PauseGif();
    m_frame = 0;
    Invalidate();
}

void CGifAnimUI::SetAttribute(std::string_view name, std::string_view value) {
    if (EqualsNoCase(name, "autoplay")) SetAutoPlay(ParseBool(value));
    else if (EqualsNoCase(name, "autosize")) m_autoSize = ParseBool(value);
    else {
        CControlUI::SetAttribute(name, value);
        // The base class stores the new bkimage first; clearing the cached file name then forces a
        // fresh decode even when the name is unchanged.
        if (EqualsNoCase(name, "bkimage")) {
            StopGif();
            m_frames->file.clear();
            if (m_manager) LoadFrames();
        }
    }
}

void CGifAnimUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kFrameTimer) {
        const int frames = static_cast<int>(m_frames->images.size());
        // A tick arriving after PauseGif, or while the cache is empty, is swallowed without
        // re-arming the timer.
        if (!m_playing || frames == 0) return;
        // With 5 frames, frame 4 wraps to frame 0, so the animation loops.
        m_frame = (m_frame + 1) % frames;
        Invalidate();
        ScheduleNext();
        return;
    }
    CControlUI::DoEvent(event);
}

void CGifAnimUI::PaintBkImage(CRenderContext& ctx) {
    if (m_bkImage.empty()) return;
    // When nothing can be decoded, the description is handed to the context's ordinary image
    // drawing instead.
    if (!LoadFrames()) {
        ctx.DrawImage(m_rcItem, m_bkImage);
        return;
    }
    const int frames = static_cast<int>(m_frames->images.size());
    // The index is clamped to the last cached frame, so if the cache holds only the first frame,
    // that frame is shown whatever m_frame says.
    const QImage& image = m_frames->images[static_cast<size_t>(std::min(m_frame, frames - 1))];
    ctx.Painter().drawImage(QRectF(m_rcItem.left, m_rcItem.top, m_rcItem.GetWidth(), m_rcItem.GetHeight()), image);
}

}  // namespace kit
