#pragma once
// The Quoll family's page. Until its settings panels arrive it connects,
// reads the whole device, follows the mouse's own profile and DPI changes
// and shows whether a Quoll is connected.

#include <atomic>

#include "shell/device_page.h"

class CDialogMouseQuollSetting : public shell::DevicePage {
  public:
    explicit CDialogMouseQuollSetting(kit::WindowHandle owner);

    int Open() override;
    bool IsResetPending() const override { return resetPending_.load(); }
    // Set while a write that restarts the device is outstanding.
    void SetResetPending(bool pending) { resetPending_ = pending; }
    // The option flag handed to the initialisation entry point.
    void SetOptionFlag(int flag) { optionFlag_ = flag; }
    // Memory layout the last read found (classic 0, strip 1; -1 before).
    int Layout() const { return layout_.load(); }

  protected:
    int ReadWhole() override;
    void RegisterCallbacks() override;

  private:
    std::atomic<bool> resetPending_{false};
    std::atomic<int> optionFlag_{0};
    std::atomic<int> layout_{-1};
};
