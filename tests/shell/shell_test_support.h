#pragma once
// Shared by the shell's window tests: the application object (offscreen),
// an event pump that waits for a condition, and a notification recorder.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "kit/ui_lib.h"

namespace shell::test {

void EnsureApp();
// Runs the event loop until `done` holds or `timeout` passes; returns `done()`.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = std::chrono::seconds(10));
void Pump(std::chrono::milliseconds duration);

class NotifyRecorder : public kit::INotifyUI {
  public:
    void Notify(kit::TNotifyUI& msg) override {
        events.push_back(
            {msg.sType, msg.pSender ? msg.pSender->GetName() : std::string(), msg.wParam});
    }
    int Count(std::string_view type) const;
    struct Event {
        std::string type;
        std::string sender;
        kit::WPARAM wParam;
    };
    std::vector<Event> events;
};

}  // namespace shell::test
