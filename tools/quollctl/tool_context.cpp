/*
 * Loads the device library on first use and opens a session on the configured vendor and product
 * ids. Any failure goes through fail with a device-error code. fail writes to stderr under the
 * program name, and print writes to stdout.
 */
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
        // This is set only after a successful load, so a failed load is tried again on the next
        // call.
        loaded_ = true;
    }
    return &lib_;
}

std::optional<DeviceSession> ToolContext::open_and_read(int& layout) {
    const QuollLibrary* lib = library();
    if (lib == nullptr) {
        return std::nullopt;
    }
    DeviceSession session(*lib, vid_, pid_);
    std::string error;
    if (!session.open_and_read(layout, error)) {
        fail(kExitDeviceError, error);
        return std::nullopt;
    }
    return session;
}

namespace {
const char* g_program_name = "quollctl";
}  // namespace

void set_program_name(const char* name) {
    g_program_name = name;
}

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", g_program_name, message.c_str());
    return code;
}

void print(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace quollctl
