// The shipped shared library, loaded the way the program loads it, against a
// simulated mouse in another process on the virtual bus.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HalvaneIT_Quoll.h"
#include "support/child_process.h"
#include "test_support.h"

namespace quoll::test {
namespace {

using namespace std::chrono_literals;

// These are the vendor and product IDs the simulated mouse answers to and that the tests pass to
// InitMCUDevice_Quoll.
constexpr int kVid = 0x3151;
constexpr int kPid = 0x4010;

// Every export, resolved by name from the loaded library.
struct Library {
    void* handle = nullptr;
// Each member gets the pointer type of the header's own declaration, so a call made through it
// uses the declared signature.
#define QUOLL_FN(name) decltype(&::name) name = nullptr
    QUOLL_FN(InitMCUDevice_Quoll);
    QUOLL_FN(ReadDeviceData_Quoll);
    QUOLL_FN(Device_SetCallBack_Quoll);
    QUOLL_FN(Device_SetResetCallBack_Quoll);
    QUOLL_FN(Device_Get_Number_CPI_Quoll);
    QUOLL_FN(Device_Set_Number_CPI_Quoll);
    QUOLL_FN(Devcie_Get_USB_Product_String_Quoll);
    QUOLL_FN(Devcie_Set_Key_Mode_Quoll);
    QUOLL_FN(Devcie_Get_Key_Mode_Quoll);
    QUOLL_FN(EEPROM_Save_Configuration_Quoll);
    QUOLL_FN(EEPROM_Write_Configuration_Quoll);
    QUOLL_FN(Devcie_Import_Configuration_Quoll);
    QUOLL_FN(Device_Get_VID_Quoll);
#undef QUOLL_FN

    template <typename F>
    void bind(F& fn, const char* name) {
        // dlsym returns null for a name the library does not export, and the member is then left
        // null.
        fn = reinterpret_cast<F>(dlsym(handle, name));
    }
};

// The export list file has one name per line and blank lines are skipped; a missing file gives an
// empty list, which fails the size check.
std::vector<std::string> export_names() {
    std::ifstream in(QUOLL_EXPORTS_FILE);
    std::vector<std::string> names;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) names.push_back(line);
    return names;
}

// The test thread and the library's callback thread share these fields under mutex, and -1 means
// the callback has not fired yet.
struct Signals {
    std::mutex mutex;
    std::condition_variable cv;
    int profile = -1, level = -1, reset = -1;

    // The change callback copies its values through the pointers and wakes waiters, so a wait can
    // test its predicate on profile.
    static void on_change(int* profile, int* level, void* user) {
        auto* s = static_cast<Signals*>(user);
        std::lock_guard lock(s->mutex);
        s->profile = *profile;
        s->level = *level;
        s->cv.notify_all();
    }
    // This callback does not notify. The test reads reset directly after setting the callback, so
    // it relies on the call having already happened by then.
    static void on_reset(int* failed, void* user) {
        auto* s = static_cast<Signals*>(user);
        std::lock_guard lock(s->mutex);
        s->reset = *failed;
    }
};

// From now on this process cannot start a thread: clone fails with EAGAIN,
// as when a system runs out of threads or memory for a stack.
bool forbid_new_threads() {
    // The filter first loads the syscall number. clone jumps 2 ahead and clone3 jumps 1 ahead,
    // both landing on the EAGAIN return, and every other call falls through to ALLOW. Without
    // clone3 the duplicate clone test keeps the instruction count the same, so the jump offsets
    // still hold.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 2, 0),
#if defined(__NR_clone3)
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 1, 0),
#else
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 1, 0),
#endif
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EAGAIN),
    };
    // The program length is the number of BPF instructions in the filter, here five.
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // An unprivileged process must set no_new_privs before it may install a seccomp filter; &&
    // skips the filter if that step fails.
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Adds all bytes modulo 256, then XORs the sum with 0x5A. For example, {1, 2} sums to 3, and 3 ^
// 0x5A = 0x59.
uint8_t checksum(const uint8_t* bytes, size_t n) {
    uint8_t sum = 0;
    for (size_t i = 0; i < n; ++i) sum = static_cast<uint8_t>(sum + bytes[i]);
    return sum ^ 0x5A;
}

class LibraryEndToEnd : public ::testing::Test {
protected:
    // The environment variable names the same folder the mouse gets with --dir. It is set before
    // the mouse starts and before the library is loaded.
    void SetUp() override {
        ::setenv("VORTELIN_VHID_DIR", dir.path().c_str(), 1);
        mouse = std::make_unique<vortelin::test::ChildProcess>(
            VHID_QUOLL_PROGRAM, std::vector<std::string>{"--dir", dir.path(), "--restart-delay",
                                                          "100", "--image",
                                                          dir.path() + "/image.bin"});
        // The mouse must report ready before the library is loaded and asked to find it.
        ASSERT_TRUE(mouse->wait_for_line("ready"));
        // RTLD_NOW makes unresolved symbols fail at load time. RTLD_LOCAL keeps the exports out of
        // the global namespace, so they are reached only through dlsym on this handle.
        lib.handle = dlopen(QUOLL_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib.handle, nullptr) << dlerror();
#define BIND(name) lib.bind(lib.name, #name)
        BIND(InitMCUDevice_Quoll);
        BIND(ReadDeviceData_Quoll);
        BIND(Device_SetCallBack_Quoll);
        BIND(Device_SetResetCallBack_Quoll);
        BIND(Device_Get_Number_CPI_Quoll);
        BIND(Device_Set_Number_CPI_Quoll);
        BIND(Devcie_Get_USB_Product_String_Quoll);
        BIND(Devcie_Set_Key_Mode_Quoll);
        BIND(Devcie_Get_Key_Mode_Quoll);
        BIND(EEPROM_Save_Configuration_Quoll);
        BIND(EEPROM_Write_Configuration_Quoll);
        BIND(Devcie_Import_Configuration_Quoll);
        BIND(Device_Get_VID_Quoll);
#undef BIND
    }
    // The library is closed before the mouse is stopped, and the environment variable is cleared
    // last.
    void TearDown() override {
        if (lib.handle) dlclose(lib.handle);  // joins the notification thread
        mouse.reset();
        ::unsetenv("VORTELIN_VHID_DIR");
    }

    platform::test::TempFolder dir;
    std::unique_ptr<vortelin::test::ChildProcess> mouse;
    Library lib;
};

TEST_F(LibraryEndToEnd, ExportsExactlyTheNamedFunctions) {
    auto names = export_names();
    // The export list has 54 names, and each must resolve in the loaded library.
    ASSERT_EQ(names.size(), 54u);
    for (const auto& name : names) EXPECT_NE(dlsym(lib.handle, name.c_str()), nullptr) << name;
    // This C++ internal symbol must not be visible from outside the library.
    EXPECT_EQ(dlsym(lib.handle, "_ZN5quoll16library_contextEv"), nullptr);
}

TEST_F(LibraryEndToEnd, ReadSetWriteWholeImageRestartAndReadAgain) {
    // Getters work before any device is open.
    char product[17] = "x";
    // Before a device is open, the product string getter succeeds and writes an empty string over
    // the "x".
    EXPECT_EQ(lib.Devcie_Get_USB_Product_String_Quoll(product), 0);
    EXPECT_STREQ(product, "");
    // Import with a null argument returns -1.
    EXPECT_EQ(lib.Devcie_Import_Configuration_Quoll(nullptr), -1);

    ASSERT_EQ(lib.InitMCUDevice_Quoll(kVid, kPid, 0), 0);
    int layout = -1;
    // The first read reports which layout the device uses.
    ASSERT_EQ(lib.ReadDeviceData_Quoll(&layout), 0);
    EXPECT_EQ(layout, QUOLL_LAYOUT_CLASSIC);
    int vid = 0;
    lib.Device_Get_VID_Quoll(&vid);
    EXPECT_EQ(vid, kVid);

    ASSERT_EQ(lib.Device_Set_Number_CPI_Quoll(3), 0);
    // Reading again makes the count come from a fresh device read rather than from the value that
    // was just set.
    ASSERT_EQ(lib.ReadDeviceData_Quoll(&layout), 0);
    int count = 0;
    lib.Device_Get_Number_CPI_Quoll(&count);
    EXPECT_EQ(count, 3);

    // The device's own buttons reach the change callback.
    Signals signals;
    lib.Device_SetCallBack_Quoll(&Signals::on_change, &signals);
    // This line tells the simulated mouse to switch profile as if its own button were pressed; the
    // wait allows up to 5 seconds.
    mouse->write_line("profile 2");
    {
        std::unique_lock lock(signals.mutex);
        ASSERT_TRUE(signals.cv.wait_for(lock, 5s, [&] { return signals.profile == 2; }));
    }

    // Whole image out, one field changed, back in, restart, reconnect.
    std::array<uint8_t, 2048> image{};
    ASSERT_EQ(lib.EEPROM_Save_Configuration_Quoll(image.data()), 0);
    const char name[] = "E2E Mouse";
    // Bytes 111..126 are cleared first, so the 9-character name is followed by zero bytes; sizeof
    // name - 1 leaves out the string terminator.
    std::fill(image.begin() + 111, image.begin() + 127, 0);
    std::copy(name, name + sizeof name - 1, image.begin() + 111);
    // The byte at 163 holds the checksum of bytes 0..162, so it must be recomputed after the name
    // changes.
    image[163] = checksum(image.data(), 163);
    // Writing the image makes the mouse restart, which its --restart-delay 100 setting allows.
    ASSERT_EQ(lib.EEPROM_Write_Configuration_Quoll(image.data(), 0), 0);
    ASSERT_EQ(lib.Device_SetResetCallBack_Quoll(&Signals::on_reset, &signals), 0);
    // A result of 0 passed to the reset callback means the restart did not fail.
    EXPECT_EQ(signals.reset, 0);
    // The read after the restart must show the new product name.
    ASSERT_EQ(lib.ReadDeviceData_Quoll(&layout), 0);
    lib.Devcie_Get_USB_Product_String_Quoll(product);
    EXPECT_STREQ(product, "E2E Mouse");

    // Notifications work again after the restart. The notification thread
    // may already run: the field is the callback's, under its mutex.
    std::unique_lock lock(signals.mutex);
    // The field is cleared while the mutex is held. The mutex is released before the mouse is told
    // anything, so the callback can take it.
    signals.profile = -1;
    lock.unlock();
    mouse->write_line("profile 1");
    lock.lock();
    EXPECT_TRUE(signals.cv.wait_for(lock, 5s, [&] { return signals.profile == 1; }));
}

TEST_F(LibraryEndToEnd, UnplugFailsCallsAndReplugRecovers) {
    ASSERT_EQ(lib.InitMCUDevice_Quoll(kVid, kPid, 0), 0);
    int layout = -1;
    ASSERT_EQ(lib.ReadDeviceData_Quoll(&layout), 0);
    mouse->write_line("unplug");
    // The sleep gives the unplug time to take effect on the bus.
    std::this_thread::sleep_for(100ms);
    EXPECT_NE(lib.ReadDeviceData_Quoll(&layout), 0);
    // While the mouse is unplugged, InitMCUDevice_Quoll finds nothing and returns -1.
    EXPECT_EQ(lib.InitMCUDevice_Quoll(kVid, kPid, 0), -1);
    mouse->write_line("plug");
    std::this_thread::sleep_for(100ms);
    // After a replug, a new Init and read must both succeed.
    ASSERT_EQ(lib.InitMCUDevice_Quoll(kVid, kPid, 0), 0);
    EXPECT_EQ(lib.ReadDeviceData_Quoll(&layout), 0);
}

TEST_F(LibraryEndToEnd, MiceOfOtherFamiliesWithTheSameIdsAreNeverOpened) {
    // Named to be enumerated before the Quoll mouse, answering for the same IDs.
    std::vector<std::unique_ptr<vortelin::test::ChildProcess>> others;
    // Each family runs as its own child process in the same folder and must report ready before
    // Init.
    for (const std::string family : {"tarsel", "vimbra"}) {
        others.push_back(std::make_unique<vortelin::test::ChildProcess>(
            VHID_QUOLL_PROGRAM,
            std::vector<std::string>{"--family", family, "--name", "a-" + family, "--dir", dir.path()}));
        ASSERT_TRUE(others.back()->wait_for_line("ready"));
    }
    ASSERT_EQ(lib.InitMCUDevice_Quoll(kVid, kPid, 0), 0);
    int layout = -1;
    ASSERT_EQ(lib.ReadDeviceData_Quoll(&layout), 0);
    char product[17] = {};
    lib.Devcie_Get_USB_Product_String_Quoll(product);
    // Only the Quoll mouse reports this product name, so the library must have picked it over the
    // two others.
    EXPECT_STREQ(product, "Quoll Mouse");

    // Only the others left: nothing is opened, so no setting can reach them.
    mouse.reset();
    // With the Quoll mouse gone, Init returns -1. The CPI setter then fails as well, showing that
    // it did not reach one of the other mice.
    EXPECT_EQ(lib.InitMCUDevice_Quoll(kVid, kPid, 0), -1);
    EXPECT_NE(lib.Device_Set_Number_CPI_Quoll(2), 0);
}

// The read starts the notification thread. When the system refuses the
// thread, the caller sees the read fail; no C++ exception may unwind into a
// caller that speaks only C (or __stdcall on Windows).
TEST_F(LibraryEndToEnd, AThreadThatCannotStartFailsTheReadInsteadOfThrowing) {
#if defined(__SANITIZE_THREAD__)
    // The test is skipped under the thread sanitizer.
    GTEST_SKIP() << "the thread sanitizer needs threads of its own";
#endif
    ASSERT_EQ(lib.InitMCUDevice_Quoll(kVid, kPid, 0), 0);
    // The child is forked after Init so it inherits the opened device. Only the child installs the
    // filter, so the parent can still create threads.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Exit codes: 4 means the filter could not be installed, 3 means an exception escaped, 1
        // means a result other than QUOLL_E_FAIL, and 0 means the expected failure. _exit skips
        // the atexit handlers the child inherited.
        if (!forbid_new_threads()) ::_exit(4);
        int layout = -1;
        int result = 0;
        try {
            result = lib.ReadDeviceData_Quoll(&layout);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(result == QUOLL_E_FAIL ? 0 : 1);
    }
    int status = 0;
    // The parent waits for this child only and requires a normal exit with status 0.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "3: an exception left the export";
}

}  // namespace
}  // namespace quoll::test
