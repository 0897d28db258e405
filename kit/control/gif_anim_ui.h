#pragma once
// An animated picture (GIF) from bkimage. PlayGif() runs it, PauseGif()
// holds the current frame, StopGif() returns to the first frame.

#include <memory>

#include "kit/core/control_ui.h"

namespace kit {

class CGifAnimUI : public CControlUI {
public:
    CGifAnimUI();
    ~CGifAnimUI() override;

    std::string_view GetClass() const override { return "GifAnim"; }
    void* GetInterface(std::string_view name) override;

    void PlayGif();
    void PauseGif();
    void StopGif();
    bool IsPlaying() const { return m_playing; }
    int GetFrameCount() const;
    int GetCurrentFrame() const { return m_frame; }
    bool IsAutoPlay() const { return m_autoPlay; }
    void SetAutoPlay(bool on) { m_autoPlay = on; }

    void DoInit() override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void PaintBkImage(CRenderContext& ctx) override;

private:
    // The first frame, or every frame; false when the picture cannot be read.
    bool LoadFrames(bool allFrames = false);
    void ScheduleNext();

    bool m_autoPlay = false;
    bool m_autoSize = false;
    bool m_playing = false;
    int m_frame = 0;
    struct Frames;
    std::unique_ptr<Frames> m_frames;
};

}  // namespace kit
