#pragma once
// A page's routing table: notification type and sender name (or a name
// pattern with one "%d") lead to a handler. Types and names compare without
// regard to case, as the kit's notifications do, so a page's routing reads as
// a table and adding a control is one row.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/ui_notify.h"

namespace shell {

class NotifyRouter {
  public:
    // `number` is the value that stood for "%d" in the sender's name; 0 for
    // a route without a pattern.
    using Handler = std::function<void(kit::TNotifyUI& msg, int number)>;

    // `sender` is a control name, a pattern such as "result_DPI%d_slider_Quoll"
    // (the number must be a plain decimal from `first` to `last`), or empty
    // for notifications without a sender.
    void Add(std::string_view type, std::string_view sender, Handler handler, int first = 1,
             int last = 1 << 30);
    // The same handler for several types.
    void Add(std::initializer_list<std::string_view> types, std::string_view sender,
             const Handler& handler, int first = 1, int last = 1 << 30);

    // Calls the first matching route's handler; false when none matches.
    bool Dispatch(kit::TNotifyUI& msg) const;

    // The number a pattern gives for a name, or nothing when it does not match.
    static std::optional<int> MatchPattern(std::string_view pattern, std::string_view name);

  private:
    struct Route {
        std::string type;
        std::string sender;
        bool pattern = false;
        int first = 1;
        int last = 1;
        Handler handler;
    };
    std::vector<Route> routes_;
};

}  // namespace shell
