#include <csignal>
#include <mutex>

#include "commands.h"
#include "json_writer.h"

namespace quollctl {

namespace {

struct WatchState {
    std::mutex mutex;
    bool json = false;
    bool stopped = false;
};

// Runs on the library's notification thread.
void QUOLL_CALLBACK on_change(int* profile, int* dpi_level, void* user) {
    auto* state = static_cast<WatchState*>(user);
    if (profile == nullptr || dpi_level == nullptr) {
        return;
    }
    std::string text;
    if (state->json) {
        JsonWriter j;
        j.begin_object()
            .key("profile")
            .value(*profile + 1)
            .key("dpi_level")
            .value(*dpi_level)
            .end_object();
        text = j.text() + "\n";
    } else {
        text = "profile " + std::to_string(*profile + 1) + "  dpi-level " +
               std::to_string(*dpi_level) + "\n";
    }
    std::lock_guard lock(state->mutex);
    if (!state->stopped) {
        print(text);
    }
}

}  // namespace

int run_watch(ToolContext& tool) {
    std::string error;
    if (tool.line().words.size() != 1) {
        return fail(kExitUsageError, "watch takes no arguments");
    }
    if (!only_options(tool.line(), {"--json"}, error)) {
        return fail(kExitUsageError, error);
    }
    // Blocked before the library starts its thread, so that the thread
    // inherits the mask and Ctrl-C reaches only the sigwait below.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    sigaddset(&stop, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    int layout = 0;
    std::optional<DeviceSession> session = tool.open_and_read(layout);
    if (!session) {
        return kExitDeviceError;
    }
    const QuollLibrary* lib = &session->lib();
    // Lives until exit: the library may call back until the process ends.
    static WatchState state;
    state.json = tool.json();
    lib->SetCallBack(on_change, &state);
    if (!tool.json()) {
        fail(kExitOk, "watching " + id_pair(session->vid(), session->pid()) + "; Ctrl-C ends");
    }

    int signal = 0;
    sigwait(&stop, &signal);
    // A callback already under way must not print once the watch has ended.
    std::lock_guard lock(state.mutex);
    state.stopped = true;
    lib->SetCallBack(nullptr, nullptr);
    return kExitOk;
}

}  // namespace quollctl
