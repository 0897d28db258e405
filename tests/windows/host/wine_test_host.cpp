// wine_test_host: runs one 64-bit Windows test program under wine64 against
// the Linux simulators. It makes a bus folder with a bus relay in it (the
// program's virtual HID bus), and serves the program's requests to start,
// drive and stop simulators and to hold a bus lock as a Linux host would
// (tests/windows/wine/support/linux_host.h speaks to it). The prefix lives
// in the build folder and is made once; --prepare and --stop start and end
// the one wineserver the test run shares.
//
//   wine_test_host --wine W --wineserver S --prefix DIR [--linux-bin DIR]
//                  [--timeout SECONDS] (--prepare | --stop | PROGRAM.exe ARGS...)
//
// A missing wine or a program that was not built is a skip: one line that
// starts "SKIPPED:", exit code 0.

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "hid/virtual_bus_lock.h"
#include "support/child_process.h"
#include "vhid_relay.h"

namespace {

namespace fs = std::filesystem;
using vortelin::test::ChildProcess;

struct Options {
    std::string wine, wineserver, prefix, linux_bin;
    int timeout_seconds = 600;
    bool prepare = false, stop = false;
    std::vector<std::string> program;  // the .exe and its arguments
};

bool executable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

std::vector<std::string> wine_environment(const Options& o) {
    // No display: nothing here draws, and a display would make runs differ.
    // No .NET or HTML engine installers either.
    return {"WINEPREFIX=" + o.prefix, "WINEDEBUG=-all", "WINEARCH=win64",
            "WINEDLLOVERRIDES=mscoree,mshtml=", "DISPLAY", "WAYLAND_DISPLAY"};
}

// Runs a wine program with its output in `log`, not in a pipe of ours: the
// wine processes it starts (services, the device manager, the server) outlive
// it and would hold a pipe open, so that neither this host nor CTest saw the
// output end. The exit code, or 128 + 9 when the time was up and it was killed.
int run_wine(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& environment, const std::string& log, int timeout_seconds) {
    std::vector<std::string> env_strings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& extra : environment)
            replaced = replaced || extra.substr(0, extra.find('=')) == name;
        if (!replaced) env_strings.push_back(entry);
    }
    for (const auto& extra : environment)
        if (extra.find('=') != std::string::npos) env_strings.push_back(extra);  // a bare name is removed
    std::vector<char*> envp;
    for (auto& entry : env_strings) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> arg_strings{program};
    arg_strings.insert(arg_strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : arg_strings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        std::fprintf(stderr, "wine_test_host: cannot start %s: %s\n", program.c_str(), std::strerror(spawned));
        return 1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return 128 + 9;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Makes the prefix the first time (serialised between concurrent hosts) and
// starts the wineserver that every program of the run then shares.
bool prepare_prefix(const Options& o) {
    // The fixture may run before the cross build has made its folder.
    std::error_code made;
    fs::create_directories(fs::path(o.prefix).parent_path(), made);
    const std::string lock_path = o.prefix + ".lock";
    const int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0) {
        std::fprintf(stderr, "wine_test_host: cannot lock %s\n", lock_path.c_str());
        return false;
    }
    const auto env = wine_environment(o);
    const std::string ready = o.prefix + "/.vortelin-ready";
    bool ok = true;
    if (!fs::exists(ready)) {
        std::error_code ignored;
        fs::remove_all(o.prefix, ignored);
        const std::string log = o.prefix + ".log";
        const int boot = run_wine(o.wine, {"wineboot", "-i"}, env, log, 300);
        ok = boot == 0 && run_wine(o.wineserver, {"-w"}, env, "/dev/null", 300) == 0;
        if (ok) {
            std::FILE* marker = std::fopen(ready.c_str(), "w");
            ok = marker && std::fclose(marker) == 0;
        } else {
            std::fprintf(stderr, "wine_test_host: wineboot failed (%d); its output (%s):\n", boot, log.c_str());
            if (std::FILE* in = std::fopen(log.c_str(), "r")) {
                char line[512];
                for (int n = 0; n < 40 && std::fgets(line, sizeof line, in); ++n) std::fputs(line, stderr);
                std::fclose(in);
            }
        }
    }
    // Persistent: start-up costs are paid once, not by every program. A
    // server that runs already says so and leaves this one out.
    if (ok && o.prepare) run_wine(o.wineserver, {"-p"}, env, "/dev/null", 60);
    ::close(lock);
    return ok;
}

// The requests of the program under test, one line each, answered with one
// line: "ok ..." or "error ...".
class HostServices {
public:
    HostServices(std::string bus, std::string linux_bin, quoll::relay::VirtualBusRelay& relay)
        : bus_(std::move(bus)), linux_bin_(std::move(linux_bin)), relay_(relay) {}
    ~HostServices() { stop(); }

    bool start(std::string& error) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) ||
            ::listen(listener_, 16) ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length)) {
            error = "cannot listen for the test program";
            return false;
        }
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { accept_loop(); });
        return true;
    }

    void stop() {
        if (listener_ < 0) return;
        ::shutdown(listener_, SHUT_RDWR);
        {
            std::lock_guard lock(mutex_);
            for (const int fd : clients_) ::shutdown(fd, SHUT_RDWR);
        }
        if (acceptor_.joinable()) acceptor_.join();
        for (auto& t : sessions_) t.join();
        sessions_.clear();
        ::close(listener_);
        listener_ = -1;
        for (auto& [id, sim] : simulators_) sim->finish(std::chrono::seconds(10));
        simulators_.clear();
        linux_locks_.clear();
    }

    int port() const { return port_; }

private:
    void accept_loop() {
        for (;;) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR) continue;
                return;
            }
            const int one = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard lock(mutex_);
            clients_.push_back(client);
            sessions_.emplace_back([this, client] { session(client); });
        }
    }

    void session(int client) {
        std::string pending;
        char buffer[512];
        for (;;) {
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            pending.append(buffer, static_cast<size_t>(n));
            for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
                const std::string answer = handle(pending.substr(0, end)) + "\n";
                pending.erase(0, end + 1);
                if (::send(client, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) break;
            }
        }
        ::close(client);
    }

    std::string handle(const std::string& line) {
        std::istringstream words(line);
        std::string verb, id;
        words >> verb >> id;
        std::string rest;
        std::getline(words, rest);
        if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
        std::lock_guard lock(mutex_);
        if (verb == "start") {
            // start ID PROGRAM ARGS...: a simulator on the bus, once it is ready.
            std::istringstream parts(rest);
            std::string program;
            parts >> program;
            if (program.empty() || program.find('/') != std::string::npos) return "error bad program";
            std::vector<std::string> args{"--dir", bus_};
            for (std::string arg; parts >> arg;) {
                // "{bus}" names the bus folder, which only this side knows.
                for (size_t at; (at = arg.find("{bus}")) != std::string::npos;) arg.replace(at, 5, bus_);
                args.push_back(arg);
            }
            auto sim = std::make_unique<ChildProcess>(linux_bin_ + "/" + program, args);
            if (!sim->wait_for_line("ready")) return "error " + program + " did not start: " + sim->err();
            simulators_[id] = std::move(sim);
            return "ok";
        }
        if (verb == "send") {
            auto it = simulators_.find(id);
            if (it == simulators_.end()) return "error no simulator " + id;
            return it->second->write_line(rest) ? "ok" : "error write failed";
        }
        if (verb == "stop") {
            auto it = simulators_.find(id);
            if (it == simulators_.end()) return "error no simulator " + id;
            const int code = it->second->finish();
            simulators_.erase(it);
            return "ok " + std::to_string(code);
        }
        if (verb == "lock" || verb == "unlock") {
            // lock NAME.sock: this Linux process takes the interface's
            // transaction lock as every Linux host does, and keeps it until
            // unlock NAME.sock.
            if (id.empty() || id.find('/') != std::string::npos) return "error bad name";
            auto& held = linux_locks_[id];
            if (verb == "unlock") {
                if (!held) return "error not held";
                held->unlock();
                held.reset();
                return "ok";
            }
            if (held) return "error held already";
            held = std::make_unique<quoll::hid::BusTransactionLock>(bus_ + "/" + id + ".lock");
            if (held->lock()) return "ok";
            held.reset();
            return "error busy";
        }
        if (verb == "connections") {
            // What the program holds on the bus: a handle it leaks stays here.
            return "ok " + std::to_string(relay_.open_connections());
        }
        return "error unknown request " + verb;
    }

    const std::string bus_;
    const std::string linux_bin_;
    quoll::relay::VirtualBusRelay& relay_;
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> clients_;
    std::vector<std::thread> sessions_;
    std::map<std::string, std::unique_ptr<ChildProcess>> simulators_;
    std::map<std::string, std::unique_ptr<quoll::hid::BusTransactionLock>> linux_locks_;
};

std::string windows_path(const std::string& unix_path) {
    std::string out = "Z:" + unix_path;
    for (char& c : out)
        if (c == '/') c = '\\';
    return out;
}

int run_under_wine(const Options& o) {
    const std::string& exe = o.program.front();
    if (!fs::exists(exe)) {
        std::printf("SKIPPED: %s was not built (the 64-bit Windows cross build was skipped)\n",
                    exe.c_str());
        return 0;
    }
    if (!prepare_prefix(o)) return 1;

    char pattern[] = "/tmp/vortelin-wine-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("wine_test_host: mkdtemp");
        return 1;
    }
    const std::string bus = pattern;
    int code = 1;
    {
        quoll::relay::VirtualBusRelay relay(bus);
        HostServices host(bus, o.linux_bin, relay);
        std::string error;
        if (!relay.start(error) || !host.start(error)) {
            std::fprintf(stderr, "wine_test_host: %s\n", error.c_str());
        } else {
            auto env = wine_environment(o);
            env.push_back("VORTELIN_VHID_DIR=" + windows_path(bus));
            env.push_back("VORTELIN_WINE_HOST_PORT=" + std::to_string(host.port()));
            const std::string log = bus + "/wine.log";
            code = run_wine(o.wine, o.program, env, log, o.timeout_seconds);
            std::ifstream in(log);
            const std::string output{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            std::fputs(output.c_str(), stdout);
            if (code == 128 + 9)
                std::printf("wine_test_host: %s did not end within %d s and was killed\n", exe.c_str(),
                            o.timeout_seconds);
        }
        host.stop();
        relay.stop();
    }
    std::error_code ignored;
    fs::remove_all(bus, ignored);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--wine") o.wine = value();
        else if (arg == "--wineserver") o.wineserver = value();
        else if (arg == "--prefix") o.prefix = value();
        else if (arg == "--linux-bin") o.linux_bin = value();
        else if (arg == "--timeout") o.timeout_seconds = std::atoi(value().c_str());
        else if (arg == "--prepare") o.prepare = true;
        else if (arg == "--stop") o.stop = true;
        else break;
    }
    for (; i < argc; ++i) o.program.push_back(argv[i]);
    if (o.prefix.empty() || (!o.prepare && !o.stop && o.program.empty())) {
        std::fprintf(stderr, "usage: wine_test_host --wine W --wineserver S --prefix DIR "
                             "[--linux-bin DIR] [--timeout S] (--prepare | --stop | PROGRAM ARGS...)\n");
        return 2;
    }
    if (!executable(o.wine) || !executable(o.wineserver)) {
        std::printf("SKIPPED: wine64 is not installed (Debian: wine64)\n");
        return 0;
    }
    if (o.stop) {
        run_wine(o.wineserver, {"-k"}, wine_environment(o), "/dev/null", 60);
        return 0;
    }
    if (o.prepare) return prepare_prefix(o) ? 0 : 1;
    return run_under_wine(o);
}
