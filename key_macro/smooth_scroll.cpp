/*
 * Keeps a wheel glide as a speed and a countdown of ticks. Notch sets both from what is left of
 * the last glide. Tick spends one count and turns the faded speed into a pixel move. Stop zeroes
 * all three fields.
 */
#include "key_macro/smooth_scroll.h"

#include <algorithm>
#include <cstdlib>

namespace key_macro {

double SmoothScroll::Fade() const {
    // Guards the division; the fade is the square of the share left, so 5 of 10 ticks left gives
    // 0.25.
    if (initialCountdown_ <= 0) return 0;
    const double part = static_cast<double>(countdown_) / initialCountdown_;
    return part * part;
}

void SmoothScroll::Notch(bool up) {
    const int residual = countdown_ > 0 ? static_cast<int>(speed_ * Fade()) : 0;
    // Turning the wheel the other way brakes harder than it speeds up.
    int speed = up ? residual + (speed_ < 0 ? 12 : 8) : residual - (speed_ < 1 ? 8 : 12);
    speed_ = std::clamp(speed, -kMaxSpeed, kMaxSpeed);
    // Faster glides last longer.
    initialCountdown_ = 4 + std::abs(speed_) / 4;
    countdown_ = initialCountdown_;
}

std::optional<int> SmoothScroll::Tick(const std::function<bool(int delta)>& canMove) {
    if (countdown_ <= 0) return Stop();
    --countdown_;
    // Speed 8 with 5 of 6 ticks left gives -(24 × 25/36), which truncates to -16.
    const int delta = -static_cast<int>(speed_ * kPixelsPerSpeed * Fade());
    // The last count ends the glide without a move, and a zero delta is not checked with canMove.
    if (countdown_ == 0 || (delta != 0 && !canMove(delta))) return Stop();
    return delta;
}

std::nullopt_t SmoothScroll::Stop() {
    speed_ = 0;
    countdown_ = 0;
    initialCountdown_ = 0;
    return std::nullopt;
}

}  // namespace key_macro
