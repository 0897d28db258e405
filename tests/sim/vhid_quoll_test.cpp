// vhid-quoll as a separate process, spoken to over its sockets like any host.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "bus_client.h"
#include "default_image.h"
#include "family_default_image.h"

// posix_spawn gets an environment built from this, filtered below.
extern char** environ;

namespace quoll::sim {
namespace {

using namespace std::chrono_literals;
using hid::FrameKind;
using testing::BusClient;
using testing::eventually;
using Bytes = std::vector<uint8_t>;

// Runs the vhid-quoll binary as a child with its stdin and stdout on pipes. Construct it, wait for
// ready(), send lines with command(), and let the destructor close stdin and demand a clean exit.
// If a pipe or the spawn fails, pid_ stays -1, so ready() is false and wait_exit() reports
// kStillRunning.
class QuollProcess {
  public:
    explicit QuollProcess(std::vector<std::string> args, std::vector<std::string> env = {}) {
        int in[2], out[2];
        // Both pipes are close-on-exec, so the child keeps only the copies dup2'd onto its stdin
        // and stdout and the other ends vanish at exec.
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

        // argv[0] is the binary path, ahead of the caller's options.
        args.insert(args.begin(), VHID_QUOLL_PATH);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Inherited entries follow the caller's, minus any VORTELIN_VHID_DIR. The only socket
        // directory the child sees is then one a test gives by --dir or in env; the last
        // bad-option case relies on this.
        for (char** e = environ; *e; ++e)
            if (std::string_view(*e).rfind("VORTELIN_VHID_DIR=", 0) != 0) env.push_back(*e);
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);

        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid_ = -1;
        // The parent then drops the child's pipe ends. Closing stdin_ gives the child end of
        // input, and a read of stdout_ returns 0 once the child is gone.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        stdin_ = in[1];
        stdout_ = out[0];
    }

    ~QuollProcess() {
        // End of input quits, cleanly: a sanitizer report would change the status.
        ::close(stdin_);
        stdin_ = -1;
        // A child already reaped by wait_exit, or never spawned, leaves nothing to check, so a
        // test that expected a nonzero exit is not failed here.
        if (pid_ <= 0) {
            ::close(stdout_);
            return;
        }
        // Five seconds to exit cleanly after end of input.
        const int status = wait_exit(5s);
        EXPECT_EQ(status, 0) << "vhid-quoll did not end cleanly";
        // A child still running is killed and reaped so it does not outlive the test.
        if (status == kStillRunning) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(stdout_);
    }

    // The next line the program prints, or "" after the time is up.
    std::string read_line(std::chrono::milliseconds timeout = 10s) {
        // One deadline for the whole call, so a run of partial reads still ends after timeout in
        // total.
        const auto end = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            // Buffered text is served first; a partial line with no newline stays in output_ for
            // the next call.
            if (auto eol = output_.find('\n'); eol != std::string::npos) {
                std::string line = output_.substr(0, eol);
                output_.erase(0, eol + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            pollfd p{stdout_, POLLIN, 0};
            // A timeout, a poll error or interruption, end of file and a read error all end in "",
            // the same as no line at all.
            if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1) return "";
            char buffer[256];
            const ssize_t n = ::read(stdout_, buffer, sizeof buffer);
            if (n <= 0) return "";
            output_.append(buffer, static_cast<size_t>(n));
        }
    }

    // Waits up to the default ten seconds for the child's first line to be exactly "ready".
    bool ready() { return pid_ > 0 && read_line() == "ready"; }

    void command(const std::string& line) {
        const std::string text = line + "\n";
        // A short write fails the test, but inside this helper the ASSERT returns only from
        // command(), not from the test.
        ASSERT_EQ(::write(stdin_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    void signal(int number) { ::kill(pid_, number); }

    // Outside 0..255 and below any -signal value, so it cannot be taken for a real status.
    static constexpr int kStillRunning = -1000;

    // Exit status, -signal when killed by one, kStillRunning after the time.
    int wait_exit(std::chrono::milliseconds timeout = 10s) {
        // Once reaped, pid_ is -1 and the cached status is returned; a failed spawn returns the
        // initial kStillRunning.
        if (pid_ <= 0) return exit_status_;
        int status = 0;
        const bool done =
            eventually([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; }, timeout);
        if (!done) return kStillRunning;
        pid_ = -1;
        // Example: exit(1) gives 1, death by SIGKILL (9) gives -9.
        exit_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return exit_status_;
    }

  private:
    pid_t pid_ = -1;
    int stdin_ = -1;
    int stdout_ = -1;
    int exit_status_ = kStillRunning;
    std::string output_;
};

// Returns nullptr unless the connection opens and its first frame is a Descriptor; info, when
// given, receives the decoded descriptor.
std::unique_ptr<BusClient> open_interface(const std::filesystem::path& socket,
                                          hid::DescriptorInfo* info = nullptr) {
    auto client = BusClient::connect(socket);
    if (!client) return nullptr;
    auto frame = client->read();
    if (!frame || frame->kind != FrameKind::Descriptor) return nullptr;
    if (info) *info = *hid::decode_descriptor(frame->payload);
    return client;
}

// Sends the set that the identify answer follows, requires the one-byte answer {0}, then reads
// with a get. An answer is a status byte and then the report, so begin()+2 skips both the status
// and the report's first byte: the traced answer 00 41 45 3a 80 00 00 00 00 yields 45 3a 80.
Bytes identify(BusClient& c) {
    if (c.set({0x40, 0x0D, 0, 0, 0, 0, 0, 0}) != Bytes{0}) return {};
    auto answer = c.get({0x41, 0, 0, 0, 0, 0, 0, 0});
    return answer ? Bytes(answer->begin() + 2, answer->begin() + 5) : Bytes{};
}

// Announces address and length big-endian in bytes 2 to 5 of the set, then gathers data with gets.
// An 8-byte get is answered with a status byte and 8 report bytes, so each gives 7 data bytes.
// 2048 bytes take 293 gets and 2051 bytes, cut back to 2048 by the resize. A refused set or get
// makes the result empty.
Bytes block_read(BusClient& c, uint16_t address, uint16_t length) {
    if (c.set({0x40, 0x09, static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address),
               static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length), 0, 0}) != Bytes{0})
        return {};
    Bytes out;
    for (size_t at = 0; at < length; at += 7) {
        auto answer = c.get({0x41, 0, 0, 0, 0, 0, 0, 0});
        if (!answer || (*answer)[0] != 0) return {};
        out.insert(out.end(), answer->begin() + 2, answer->end());
    }
    out.resize(length);
    return out;
}

// The whole file as bytes; a missing file gives an empty vector.
Bytes file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

Bytes bytes_of(const ConfigMemory& m) {
    return Bytes(m.begin(), m.end());
}

// Each test gets a fresh temporary directory; sock() names a socket inside it.
class VhidQuoll : public ::testing::Test {
  protected:
    std::filesystem::path sock(const char* name) const { return dir.path() / name; }
    testing::TempDir dir;
};

TEST_F(VhidQuoll, PlaysBothCollectionsAndServesItsImage) {
    // The image does not exist yet, so this run must create it from the default image.
    const auto image = dir.path() / "img.bin";
    QuollProcess p({"--dir", dir.path().string(), "--image", image.string()});
    ASSERT_TRUE(p.ready());

    hid::DescriptorInfo pointer, config;
    auto pointer_client = open_interface(sock("quoll.0.sock"), &pointer);
    auto client = open_interface(sock("quoll.1.sock"), &config);
    ASSERT_TRUE(pointer_client && client);
    EXPECT_EQ(pointer.feature_report_length, 0);
    EXPECT_EQ(pointer.input_report_length, 8);
    // quoll.0 declares no feature report, so even this well-formed set on it is refused with {1}.
    EXPECT_EQ(pointer_client->set({0x40, 0x0D, 0, 0, 0, 0, 0, 0}), Bytes{1});
    EXPECT_EQ(config.vendor_id, kDefaultVendorId);
    EXPECT_EQ(config.product_id, kDefaultProductId);
    EXPECT_EQ(config.feature_report_length, 8);
    EXPECT_EQ(config.input_report_length, 8);
    EXPECT_EQ(config.product_name, kDefaultProductName);

    // The answer when no --identify is given.
    EXPECT_EQ(identify(*client), (Bytes{0x45, 0x3A, 0x80}));
    // A missing image file is created from the default image.
    const auto memory = block_read(*client, 0, 2048);
    EXPECT_EQ(memory, bytes_of(default_image(Layout::Classic, 1)));
    EXPECT_EQ(file_bytes(image), memory);
}

TEST_F(VhidQuoll, TakesItsIdentityFromTheOptions) {
    // The directory comes from VORTELIN_VHID_DIR instead of --dir, and --name m2 gives the sockets
    // the m2 prefix.
    QuollProcess p({"--layout", "strip", "--vid", "0x1234", "--pid", "22136", "--product", "Other",
                    "--identify", "613a00", "--name", "m2"},
                   {"VORTELIN_VHID_DIR=" + dir.path().string()});
    ASSERT_TRUE(p.ready());
    hid::DescriptorInfo info;
    auto client = open_interface(sock("m2.1.sock"), &info);
    ASSERT_TRUE(client);
    EXPECT_EQ(info.vendor_id, 0x1234);
    // --pid was given in decimal: 22136 is 0x5678.
    EXPECT_EQ(info.product_id, 0x5678);
    EXPECT_EQ(info.product_name, "Other");
    EXPECT_EQ(identify(*client), (Bytes{0x61, 0x3A, 0x00}));
    // The generated image carries the announced IDs.
    EXPECT_EQ(block_read(*client, 0, 4), (Bytes{0x12, 0x34, 0x56, 0x78}));
    const auto strip = default_image(Layout::Strip, 1);
    // Bytes 896 to 898 match the strip layout's default image, showing --layout strip took effect.
    EXPECT_EQ(block_read(*client, 896, 3), Bytes(strip.begin() + 896, strip.begin() + 899));
}

TEST_F(VhidQuoll, ButtonCommandsNotifyListeners) {
    QuollProcess p({"--dir", dir.path().string()});
    ASSERT_TRUE(p.ready());
    auto listener = open_interface(sock("quoll.1.sock"));
    auto client = open_interface(sock("quoll.1.sock"));
    ASSERT_TRUE(listener && client);
    // Listen has no answer; the set on the other connection below is what orders it ahead of the
    // first command.
    ASSERT_TRUE(listener->send(FrameKind::Listen, {}));
    ASSERT_TRUE(client->set({0x40, 0x0D, 0, 0, 0, 0, 0, 0}));  // the listen is in

    p.command("profile 2");
    auto frame = listener->read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->kind, FrameKind::Notify);
    // Byte 2 of the notify carries the commanded number: profile 2 gives 0x02, dpi 3 below gives
    // 0x03.
    EXPECT_EQ(frame->payload, (Bytes{0x42, 0x01, 0x02, 0, 0, 0, 0, 0}));
    p.command("dpi 3");
    frame = listener->read();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->payload, (Bytes{0x42, 0x01, 0x03, 0, 0, 0, 0, 0}));

    const auto state = block_read(*client, 164, 3);
    ASSERT_EQ(state.size(), 3u);
    // The low nibble of byte 164 holds the profile; byte 166 holds the dpi command less one, 3
    // giving 2 here and 4 giving 3 in the persistence test.
    EXPECT_EQ(state[0] & 0x0F, 2);
    EXPECT_EQ(state[2], 2);
    // Out-of-range commands are refused without a report.
    p.command("profile 7");
    p.command("dpi 0");
    EXPECT_TRUE(listener->silent_for(200ms));
}

TEST_F(VhidQuoll, ImagePersistsAcrossRunsAndQuitRemovesTheSockets) {
    const auto image = dir.path() / "img.bin";
    {
        QuollProcess p({"--dir", dir.path().string(), "--image", image.string()});
        ASSERT_TRUE(p.ready());
        auto client = open_interface(sock("quoll.1.sock"));
        ASSERT_TRUE(client);
        // Accepted with {0}; the saved file is later checked for 0x03 at offset 43.
        EXPECT_EQ(client->set({0x40, 0x05, 0x00, 0x2B, 0x03, 0x00, 0x00, 0x01}), Bytes{0});
        p.command("dpi 4");
        // quit must still leave the image written out and both sockets removed.
        p.command("quit");
        EXPECT_EQ(p.wait_exit(), 0);
        EXPECT_FALSE(std::filesystem::exists(sock("quoll.0.sock")));
        EXPECT_FALSE(std::filesystem::exists(sock("quoll.1.sock")));
    }
    const auto saved = file_bytes(image);
    ASSERT_EQ(saved.size(), 2048u);
    EXPECT_EQ(saved[43], 0x03);
    EXPECT_EQ(saved[166], 3);
    // Only the image and nothing half-written is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

    // A second run on the same image serves back exactly the saved bytes.
    QuollProcess again({"--dir", dir.path().string(), "--image", image.string()});
    ASSERT_TRUE(again.ready());
    auto client = open_interface(sock("quoll.1.sock"));
    ASSERT_TRUE(client);
    EXPECT_EQ(block_read(*client, 0, 2048), saved);
}

TEST_F(VhidQuoll, RefusesAnImageOfTheWrongSize) {
    const auto image = dir.path() / "short.bin";
    // Nine bytes where the image needs 2048.
    std::ofstream(image) << "too short";
    QuollProcess p({"--dir", dir.path().string(), "--image", image.string()});
    // Exit 1 for a bad image; the destructor skips its own check because wait_exit has reaped the
    // child.
    EXPECT_EQ(p.wait_exit(), 1);
    EXPECT_FALSE(std::filesystem::exists(sock("quoll.1.sock")));
}

TEST_F(VhidQuoll, ResetUnplugsAndPlugsInAgain) {
    QuollProcess p({"--dir", dir.path().string(), "--restart-delay", "200"});
    ASSERT_TRUE(p.ready());
    auto client = open_interface(sock("quoll.1.sock"));
    ASSERT_TRUE(client);
    // The set with 0x0E is accepted before the device drops the connection.
    EXPECT_EQ(client->set({0x40, 0x0E, 0, 0, 0, 0, 0, 0}), Bytes{0});
    EXPECT_TRUE(client->closed_by_device());
    // The socket first disappears, then is bound again after the restart delay of 200.
    EXPECT_TRUE(eventually([&] { return !std::filesystem::exists(sock("quoll.1.sock")); }));
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(sock("quoll.1.sock")); }));
    EXPECT_TRUE(std::filesystem::exists(sock("quoll.0.sock")));
    auto back = open_interface(sock("quoll.1.sock"));
    ASSERT_TRUE(back);
    EXPECT_EQ(identify(*back), (Bytes{0x45, 0x3A, 0x80}));
}

TEST_F(VhidQuoll, NeverReturnKeepsItUnpluggedAfterAReset) {
    QuollProcess p({"--dir", dir.path().string(), "--restart-delay", "50", "--never-return"});
    ASSERT_TRUE(p.ready());
    auto client = open_interface(sock("quoll.1.sock"));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->set({0x40, 0x0E, 0, 0, 0, 0, 0, 0}), Bytes{0});
    EXPECT_TRUE(client->closed_by_device());
    // Six times the restart delay of 50, long enough for a return to have shown.
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(std::filesystem::exists(sock("quoll.0.sock")));
    EXPECT_FALSE(std::filesystem::exists(sock("quoll.1.sock")));
    // Plugging by hand still works.
    p.command("plug");
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(sock("quoll.1.sock")); }));
}

TEST_F(VhidQuoll, UnplugAndPlugCommands) {
    QuollProcess p({"--dir", dir.path().string()});
    ASSERT_TRUE(p.ready());
    auto client = open_interface(sock("quoll.1.sock"));
    ASSERT_TRUE(client);
    p.command("unplug");
    EXPECT_TRUE(client->closed_by_device());
    EXPECT_FALSE(std::filesystem::exists(sock("quoll.0.sock")));
    EXPECT_FALSE(std::filesystem::exists(sock("quoll.1.sock")));
    p.command("plug");
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(sock("quoll.1.sock")); }));
    EXPECT_TRUE(open_interface(sock("quoll.1.sock")));
}

TEST_F(VhidQuoll, FaultOptionsReachTheFirmware) {
    QuollProcess p({"--dir", dir.path().string(), "--refuse-every", "2"});
    ASSERT_TRUE(p.ready());
    auto client = open_interface(sock("quoll.1.sock"));
    ASSERT_TRUE(client);
    // With --refuse-every 2 the first of two identical sets is accepted and the second refused.
    EXPECT_EQ(client->set({0x40, 0x0D, 0, 0, 0, 0, 0, 0}), Bytes{0});
    EXPECT_EQ(client->set({0x40, 0x0D, 0, 0, 0, 0, 0, 0}), Bytes{1});
}

TEST_F(VhidQuoll, SignalsEndItCleanly) {
    // A fresh process per signal: each must exit 0, remove both sockets and close its connections.
    for (int number : {SIGTERM, SIGINT}) {
        QuollProcess p({"--dir", dir.path().string()});
        ASSERT_TRUE(p.ready());
        auto client = open_interface(sock("quoll.1.sock"));
        p.signal(number);
        EXPECT_EQ(p.wait_exit(), 0);
        EXPECT_FALSE(std::filesystem::exists(sock("quoll.0.sock")));
        EXPECT_FALSE(std::filesystem::exists(sock("quoll.1.sock")));
        EXPECT_TRUE(client->closed_by_device());
    }
}

TEST_F(VhidQuoll, TracesEveryFrame) {
    const auto trace = dir.path() / "trace.txt";
    {
        QuollProcess p({"--dir", dir.path().string(), "--trace", trace.string()});
        ASSERT_TRUE(p.ready());
        auto client = open_interface(sock("quoll.1.sock"));
        ASSERT_TRUE(client);
        // The Descriptor plus one set and one get, each with its answer, make the five traced
        // lines.
        identify(*client);
        p.command("quit");
        EXPECT_EQ(p.wait_exit(), 0);
    }
    std::ifstream in(trace);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 5u);  // D, S, A, G, A
    // Each line is the socket name, a number, the direction and the frame in hex: kind byte (53 is
    // 'S'), a zero byte, a two-byte little-endian length (08 00 is 8) and the payload.
    EXPECT_EQ(lines[1], "quoll.1 1 host>dev 53 00 08 00 40 0d 00 00 00 00 00 00");
    // The answer frame (kind 41) has 9 payload bytes: status 00 and the 8-byte report.
    EXPECT_EQ(lines[4], "quoll.1 1 dev>host 41 00 09 00 00 41 45 3a 80 00 00 00 00");
}

TEST(VhidQuollOptions, HelpAndBadOptions) {
    QuollProcess help({"--help"});
    // rfind at position 0 returns 0 only when the first line starts with the usage text.
    EXPECT_EQ(help.read_line().rfind("usage: vhid-quoll", 0), 0u);
    EXPECT_EQ(help.wait_exit(), 0);
    for (std::vector<std::string> bad :
         {std::vector<std::string>{"--dir", "/tmp", "--layout", "round"},
          {"--dir", "/tmp", "--identify", "45zz80"},
          {"--dir", "/tmp", "--vid", "0x10000"},
          {"--dir", "/tmp", "--bogus"},
          {"--layout", "strip"}}) {
        QuollProcess p(bad);
        // Exit 2 for each bad option. The last case has no --dir, and with VORTELIN_VHID_DIR
        // stripped it has no directory at all; the message shows the last two arguments.
        EXPECT_EQ(p.wait_exit(), 2) << bad[bad.size() - 2] << " " << bad.back();
    }
}

// A Tarsel or a Vimbra mouse: its own sockets, identify answer, product name
// and default image, and as many profiles as it has key tables.
TEST_F(VhidQuoll, PlaysTheOtherFamiliesOfTheProtocol) {
    struct Case {
        const char* family;
        SimFamily id;
        Bytes identify;
        const char* product;
        const char* beyond_last_profile;
    };
    // Each family must match its product name, identify answer and whole default image. Its
    // beyond_last_profile command must draw no notify within 200 ms, while profile 1 does.
    for (const Case& c : {Case{"tarsel", SimFamily::Tarsel, {0x45, 0x3A, 0x54}, "Tarsel Mouse",
                               "profile 3"},
                          Case{"vimbra", SimFamily::Vimbra, {0x60, 0x3A, 0x56}, "Vimbra Mouse",
                               "profile 2"}}) {
        SCOPED_TRACE(c.family);
        QuollProcess p({"--family", c.family, "--dir", dir.path().string()});
        ASSERT_TRUE(p.ready());
        hid::DescriptorInfo info;
        // Sockets are named after the family, e.g. tarsel.1.sock.
        const std::string socket = std::string(c.family) + ".1.sock";
        auto listener = open_interface(sock(socket.c_str()), &info);
        auto client = open_interface(sock(socket.c_str()));
        ASSERT_TRUE(listener && client);
        EXPECT_EQ(info.product_name, c.product);
        EXPECT_EQ(identify(*client), c.identify);
        EXPECT_EQ(block_read(*client, 0, 2048),
                  bytes_of(family_default_image(c.id, Layout::Classic, 1)));

        ASSERT_TRUE(listener->send(FrameKind::Listen, {}));
        ASSERT_TRUE(client->set({0x40, 0x0D, 0, 0, 0, 0, 0, 0}));  // the listen is in
        p.command(c.beyond_last_profile);
        EXPECT_TRUE(listener->silent_for(200ms));
        p.command("profile 1");
        auto frame = listener->read();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->payload, (Bytes{0x42, 0x01, 0x01, 0, 0, 0, 0, 0}));
    }
    // One layout each: another one is refused, as is an unknown family.
    for (std::vector<std::string> bad :
         {std::vector<std::string>{"--family", "tarsel", "--layout", "strip"},
          {"--family", "corvix"}}) {
        // --dir is appended so the refusal comes from the family options alone; bad[1] names the
        // case in the message.
        bad.insert(bad.end(), {"--dir", dir.path().string()});
        QuollProcess p(bad);
        EXPECT_EQ(p.wait_exit(), 2) << bad[1];
    }
}

}  // namespace
}  // namespace quoll::sim
