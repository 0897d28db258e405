// The real system calls, on what a machine without HID devices has: temporary
// files, pipes and event descriptors.

#include "hid/hidraw_system.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace quoll::hid {
namespace {

using testing::UnorderedElementsAre;

class LinuxHidrawSystemTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the X's in place, so the pattern must be a writable array; dir then
        // names the created directory.
        char pattern[] = "/tmp/hidraw-system-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // The temporary stream is closed at the end of its statement, so the file is complete when its
    // path is returned.
    std::string write_file(const std::string& name, const std::string& text) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    LinuxHidrawSystem system;
    std::string dir;
};

TEST_F(LinuxHidrawSystemTest, ListsAndReadsFiles) {
    const std::string path = write_file("uevent", "HID_ID=0003:00003151:00004010\n");
    write_file("report_descriptor", "x");
    EXPECT_THAT(*system.list_directory(dir), UnorderedElementsAre("uevent", "report_descriptor"));
    EXPECT_FALSE(system.list_directory(dir + "/missing"));

    // The 30-byte file fits within the 4096 limit and is read whole; a limit of 6 returns its
    // first six bytes.
    const auto whole = system.read_file(path, 4096);
    ASSERT_TRUE(whole);
    EXPECT_EQ(std::string(whole->begin(), whole->end()), "HID_ID=0003:00003151:00004010\n");
    EXPECT_EQ(system.read_file(path, 6)->size(), 6u);
    EXPECT_FALSE(system.read_file(dir + "/missing", 16));
}

TEST_F(LinuxHidrawSystemTest, ReportsErrnoOfFailedCalls) {
    // Failures come back as the negated errno, not as -1.
    EXPECT_EQ(system.open_read_write(dir + "/missing"), -ENOENT);

    // A plain file opens but knows none of the hidraw requests.
    const int fd = system.open_read_write(write_file("plain", "data"));
    ASSERT_GE(fd, 0);
    HidrawRawInfo info;
    // ENOTTY is what ioctl gives for a request the file type does not know.
    EXPECT_EQ(system.get_raw_info(fd, info), -ENOTTY);
    EXPECT_EQ(system.get_report_descriptor_size(fd), -ENOTTY);
    std::array<uint8_t, 8> report = {0x41};
    EXPECT_EQ(system.get_feature(fd, report), -ENOTTY);
    EXPECT_EQ(system.set_feature(fd, report), -ENOTTY);
    // An empty report gets -EINVAL, not the ioctl's ENOTTY, so it is refused before any request is
    // made.
    EXPECT_EQ(system.set_feature(fd, {}), -EINVAL);
    system.close(fd);
}

TEST_F(LinuxHidrawSystemTest, WaitSeesDataHangUpAndTheWakeEvent) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe2(pipe_fds, O_CLOEXEC), 0);
    const int wake = system.create_wake_event();
    ASSERT_GE(wake, 0);

    // Two bytes in the pipe make its read end readable while the wake event is still unsignalled.
    ASSERT_EQ(::write(pipe_fds[1], "\x42\x01", 2), 2);
    auto result = system.wait(pipe_fds[0], wake);
    EXPECT_TRUE(result.readable);
    EXPECT_FALSE(result.woken);
    std::array<uint8_t, 8> buffer{};
    // Reading returns the byte count and drains the pipe, so the following waits see no data.
    EXPECT_EQ(system.read(pipe_fds[0], buffer), 2);

    system.signal_wake_event(wake);
    // Waiting does not consume the signal.
    for (int i = 0; i < 2; ++i) {  // stays signalled
        result = system.wait(pipe_fds[0], wake);
        EXPECT_TRUE(result.woken);
        EXPECT_FALSE(result.readable);
    }

    ::close(pipe_fds[1]);
    // Closing the only write end makes the read end report hang-up.
    EXPECT_TRUE(system.wait(pipe_fds[0], wake).hung_up);
    system.close(pipe_fds[0]);
    system.close(wake);
}

}  // namespace
}  // namespace quoll::hid
