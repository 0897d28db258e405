// The transaction lock of the virtual bus on Windows: a Windows program and a
// Linux one (the test host, which locks as every Linux host does) take turns
// on one simulated interface, and so do two Windows programs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "hid/hid_device.h"
#include "support/linux_host.h"
#include "support/wine_test_support.h"

namespace wine_test {
namespace {

using namespace std::chrono_literals;

// The configuration interface of the simulated mouse.
constexpr char kInterface[] = "quoll.1.sock";
// Long enough for a waiting lock to have been granted if it wrongly were.
constexpr auto kStillWaiting = 500ms;

std::unique_ptr<quoll::hid::HidDevice> open_interface() {
    return quoll::hid::make_default_backend()->open(bus_file(kInterface));
}

// A lock taken on another thread, so that the test sees whether it waits.
class LockAttempt {
public:
    explicit LockAttempt(quoll::hid::HidDevice& device)
        : thread_([this, &device] { taken_ = device.lock_transactions(); done_ = true; }) {}
    ~LockAttempt() { thread_.join(); }
    bool done() const { return done_; }
    bool taken() const { return taken_; }

private:
    std::atomic<bool> done_{false}, taken_{false};
    std::thread thread_;
};

class TransactionLock : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.connected()) << "not started by wine_test_host";
        ASSERT_TRUE(host.start("mouse", "vhid-quoll", ""));
        device = open_interface();
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        device.reset();
        host.stop("mouse");
    }

    LinuxHost host;
    std::unique_ptr<quoll::hid::HidDevice> device;
};

TEST_F(TransactionLock, ALinuxHostAndAWindowsProgramTakeTurns) {
    // The Linux side holds it: the Windows program waits until it lets go.
    ASSERT_TRUE(host.lock(kInterface));
    {
        LockAttempt attempt(*device);
        std::this_thread::sleep_for(kStillWaiting);
        EXPECT_FALSE(attempt.done());
        ASSERT_TRUE(host.unlock(kInterface));
        ASSERT_TRUE(eventually([&] { return attempt.done(); }));
        EXPECT_TRUE(attempt.taken());
    }
    // And the other way round: the Linux host's request waits for us.
    std::atomic<bool> answered{false};
    std::string answer;
    std::thread linux_side([&] {
        LinuxHost second;
        answer = second.request(std::string("lock ") + kInterface);
        answered = true;
        if (answer == "ok") second.unlock(kInterface);
    });
    std::this_thread::sleep_for(kStillWaiting);
    EXPECT_FALSE(answered);
    device->unlock_transactions();
    EXPECT_TRUE(eventually([&] { return answered.load(); }));
    linux_side.join();
    EXPECT_EQ(answer, "ok");
}

TEST_F(TransactionLock, TwoWindowsProgramsTakeTurnsAndAnEndedHolderLetsGo) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The second program takes the lock, says so, and ends without letting
    // go when told to: the end of a process releases what it held.
    HANDLE taken = CreateEventW(nullptr, TRUE, FALSE, L"Local\\VortelinLockTestTaken");
    HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, L"Local\\VortelinLockTestFinish");
    ASSERT_TRUE(device->lock_transactions());

    std::wstring command = std::wstring(L"\"") + self + L"\" --hold-lock";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &child));
    // It waits while we hold the lock, and takes it once we let go.
    EXPECT_EQ(WaitForSingleObject(taken, static_cast<DWORD>(kStillWaiting.count())),
              static_cast<DWORD>(WAIT_TIMEOUT));
    device->unlock_transactions();
    ASSERT_EQ(WaitForSingleObject(taken, 10'000), WAIT_OBJECT_0);
    {
        LockAttempt attempt(*device);
        std::this_thread::sleep_for(kStillWaiting);
        EXPECT_FALSE(attempt.done());
        SetEvent(finish);
        ASSERT_EQ(WaitForSingleObject(child.hProcess, 10'000), WAIT_OBJECT_0);
        ASSERT_TRUE(eventually([&] { return attempt.done(); }));
        EXPECT_TRUE(attempt.taken());
    }
    device->unlock_transactions();
    DWORD code = 1;
    GetExitCodeProcess(child.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    CloseHandle(taken);
    CloseHandle(finish);
}

}  // namespace
}  // namespace wine_test

// The second program of the test above.
int hold_lock() {
    auto device = wine_test::open_interface();
    if (!device || !device->lock_transactions()) return 2;
    HANDLE taken = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Local\\VortelinLockTestTaken");
    HANDLE finish = OpenEventW(SYNCHRONIZE, FALSE, L"Local\\VortelinLockTestFinish");
    if (!taken || !finish) return 3;
    SetEvent(taken);
    WaitForSingleObject(finish, 30'000);
    ExitProcess(0);  // still holding it
}

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--hold-lock") == 0) return hold_lock();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
