/*
 * Keeps one program-wide PointerLevels and a backend that reads it from the desktop and applies it
 * there. The backend is made on first use unless SetBackend gave one first. The mutex guards only
 * the backend's creation and replacement, not the levels.
 */
#include "shell/pointer_state.h"

namespace shell {

PointerState& PointerState::Instance() {
    static PointerState state;
    return state;
}

void PointerState::SetBackend(std::unique_ptr<platform::PointerSettings> backend) {
    std::lock_guard lock(backendMutex_);
    backend_ = std::move(backend);
}

platform::PointerSettings& PointerState::Backend() {
    // The worker's start-up read and the pages may ask first.
    std::lock_guard lock(backendMutex_);
    if (!backend_) backend_ = platform::makeDesktopPointerSettings();
    return *backend_;
}

void PointerState::ReadFromDesktop() { levels_ = Backend().read(); }

void PointerState::Apply() { Backend().apply(levels_); }

void PointerState::RestoreDefaults() {
    levels_ = platform::PointerLevels{};
    // Defaults reach the desktop at once, not at the next change.
    Apply();
}

platform::PointerSettings::Applied PointerState::Applied() { return Backend().applied(); }

}  // namespace shell
