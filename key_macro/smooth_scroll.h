#pragma once
// The step list's wheel scrolling: each notch gives a speed that fades out
// over a countdown of timer ticks, and notches that follow add to what is
// left of the last one, so quick turns of the wheel glide further.

#include <functional>
#include <optional>

namespace key_macro {

class SmoothScroll {
  public:
    static constexpr int kMaxSpeed = 100;
    static constexpr int kTickMilliseconds = 50;
    // Pixels a tick moves per unit of speed at full strength: one notch then
    // glides about as far as a plain wheel step.
    static constexpr int kPixelsPerSpeed = 3;

    // One wheel notch; `up` scrolls towards the top.
    void Notch(bool up);
    // One timer tick: how far the position moves now (negative = up), or
    // nothing when the glide is over. `canMove(delta)` says whether the list
    // can still move that way; when it cannot, the glide ends there.
    std::optional<int> Tick(const std::function<bool(int delta)>& canMove);
    bool IsRunning() const { return countdown_ > 0; }
    int Speed() const { return speed_; }

  private:
    double Fade() const;
    std::nullopt_t Stop();


    int speed_ = 0;
    int countdown_ = 0;
    int initialCountdown_ = 0;
};

}  // namespace key_macro
