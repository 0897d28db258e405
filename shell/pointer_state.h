#pragma once
// The pointer settings every device page shows and changes: one program-wide
// copy, read from the desktop at the start of the start-up read and handed
// back to it after every change.

#include <memory>
#include <mutex>

#include "platform/pointer_settings.h"

namespace shell {

class PointerState {
  public:
    static PointerState& Instance();

    // The desktop's backend unless a test gives another first.
    void SetBackend(std::unique_ptr<platform::PointerSettings> backend);

    // Start-up read (the worker, before any page reads).
    void ReadFromDesktop();
    // After every change (user-interface thread).
    void Apply();
    // The program's defaults, applied.
    void RestoreDefaults();

    platform::PointerLevels& Levels() { return levels_; }
    // Which values the desktop follows; the pages say so when not all.
    platform::PointerSettings::Applied Applied();

  private:
    platform::PointerSettings& Backend();

    std::mutex backendMutex_;
    std::unique_ptr<platform::PointerSettings> backend_;
    platform::PointerLevels levels_;
};

}  // namespace shell
