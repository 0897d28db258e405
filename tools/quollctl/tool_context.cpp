#include <cstdio>

#include "commands.h"

namespace quollctl {

const QuollLibrary* ToolContext::library() {
    if (!loaded_) {
        std::string error;
        if (!load_quoll_library(library_folder_, lib_, error)) {
            fail(kExitDeviceError, error);
            return nullptr;
        }
        loaded_ = true;
    }
    return &lib_;
}

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "quollctl: %s\n", message.c_str());
    return code;
}

void print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace quollctl
