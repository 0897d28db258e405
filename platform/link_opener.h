#pragma once
// Opens a web page in the user's browser.

#include <string>
#include <string_view>

namespace platform {

class LinkOpener {
public:
    // `program` is started with the URL as its only argument, never through a shell.
    explicit LinkOpener(std::string program = "xdg-open") : program_(std::move(program)) {}

    // Starts the program for an http:// or https:// URL and returns whether
    // it could be started; anything else is refused.
    bool open(std::string_view url) const;

    static bool isWebLink(std::string_view url);

private:
    std::string program_;
};

}  // namespace platform
