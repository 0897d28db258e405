/*
 * Maps a notification's type and sender name to a handler through an ordered list of routes that
 * Add appends to. Dispatch walks the routes in the order they were added and calls only the first
 * match. A route matches when its type matches and its sender either equals the control's name or,
 * for a pattern route, yields a number within the route's range through MatchPattern. Both
 * comparisons ignore case.
 */
#include "shell/notify_router.h"

#include "kit/core/control_ui.h"

namespace shell {
namespace {

constexpr std::string_view kNumber = "%d";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && kit::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           kit::EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace

void NotifyRouter::Add(std::string_view type, std::string_view sender, Handler handler, int first,
                       int last) {
    Route route;
    route.type = type;
    route.sender = sender;
    // Decided once here, so Dispatch does not search for "%d" on every notification.
    route.pattern = sender.find(kNumber) != std::string_view::npos;
    route.first = first;
    route.last = last;
    route.handler = std::move(handler);
    routes_.push_back(std::move(route));
}

void NotifyRouter::Add(std::initializer_list<std::string_view> types, std::string_view sender,
                       const Handler& handler, int first, int last) {
    // Each type gets its own route holding its own copy of the handler.
    for (std::string_view type : types) Add(type, sender, handler, first, last);
}

std::optional<int> NotifyRouter::MatchPattern(std::string_view pattern, std::string_view name) {
    const std::size_t at = pattern.find(kNumber);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view prefix = pattern.substr(0, at);
    const std::string_view suffix = pattern.substr(at + kNumber.size());
    // At least one character must stand for "%d", so "result_DPI_slider_Quoll" against
    // "result_DPI%d_slider_Quoll" fails here, while "result_DPI3_slider_Quoll" leaves the digits
    // "3".
    if (name.size() <= prefix.size() + suffix.size()) return std::nullopt;
    if (!StartsWithNoCase(name, prefix) || !EndsWithNoCase(name, suffix)) return std::nullopt;
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Nine digits at most keep the value below 1,000,000,000, inside int. Leading zeros are
    // accepted, so "007" gives 7.
    if (digits.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool NotifyRouter::Dispatch(kit::TNotifyUI& msg) const {
    // A notification without a sender compares as an empty name, which matches a route added with
    // an empty sender.
    const std::string_view name = msg.pSender ? std::string_view(msg.pSender->GetName()) : "";
    for (const Route& route : routes_) {
        if (!msg.IsType(route.type)) continue;
        if (route.pattern) {
            const std::optional<int> number = MatchPattern(route.sender, name);
            // A number outside the range skips this route rather than ending the search. With the
            // default first of 1, a name whose number is 0 falls through to later routes.
            if (!number || *number < route.first || *number > route.last) continue;
            route.handler(msg, *number);
            return true;
        }
        if (!kit::EqualsNoCase(route.sender, name)) continue;
        route.handler(msg, 0);
        return true;
    }
    return false;
}

}  // namespace shell
