// The Windows platform services against wine's own registry, system
// parameters and file system: the pointer settings and the atomic file write.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/windows_pointer_settings.h"
#include "support/wine_test_support.h"

namespace wine_test {
namespace {

std::wstring registry_text(const wchar_t* key, const wchar_t* name) {
    wchar_t buffer[64] = {};
    // The size is in bytes and leaves one wchar_t spare, so the zero-filled buffer always ends in
    // a terminator. A value longer than that fails and reads as "(none)".
    DWORD size = sizeof buffer - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return L"(none)";
    return buffer;
}

TEST(WindowsPointerSettings, SetReadBackAndRestore) {
    platform::WindowsPointerSettings settings;
    const platform::PointerLevels original = settings.read();

    platform::PointerLevels changed = original;
    // Each field switches between two values, so the changed value always differs from the
    // original: a speed of 3 becomes 9 and any other speed becomes 3.
    changed.speedLevel = original.speedLevel == 3 ? 9 : 3;
    changed.doubleClickLevel = original.doubleClickLevel == 2 ? 8 : 2;
    changed.enhancedPrecision = !original.enhancedPrecision;
    changed.wheelLines = original.wheelLines == 5 ? 7 : 5;
    // With oneScreen false, wheelLines is a plain line count; the whole-screen case is tested
    // separately below.
    changed.oneScreen = false;
    settings.apply(changed);
    // wine's SPI_GETMOUSESPEED does not return what SPI_SETMOUSESPEED set
    // (seen with wine 8), so the speed is checked where it is kept.
    auto without_speed = [](platform::PointerLevels levels) {
        // The speed is cleared in both compared copies, so the comparison covers every field but
        // the speed.
        levels.speedLevel = 0;
        return levels;
    };
    EXPECT_EQ(without_speed(settings.read()), without_speed(changed));
    // The stored value is the level passed through pointerSpeedForLevel, not the level itself.
    EXPECT_EQ(registry_text(L"Control Panel\\Mouse", L"MouseSensitivity"),
              std::to_wstring(platform::pointerSpeedForLevel(changed.speedLevel)));
    // Where Windows keeps them for the next session too.
    EXPECT_EQ(registry_text(L"Control Panel\\Desktop", L"WheelScrollLines"),
              std::to_wstring(changed.wheelLines));
    EXPECT_EQ(registry_text(L"Control Panel\\Mouse", L"MouseSpeed"),
              changed.enhancedPrecision ? L"1" : L"0");
    UINT lines = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    // The line count is also read back through the system parameter, not only from the registry.
    EXPECT_EQ(static_cast<int>(lines), changed.wheelLines);

    // A whole screen per notch is Windows' -1.
    platform::PointerLevels screen = changed;
    screen.oneScreen = true;
    screen.wheelLines = -1;
    settings.apply(screen);
    // Checks that the oneScreen flag and the -1 line count come back together.
    EXPECT_EQ(without_speed(settings.read()), without_speed(screen));

    // Applying the original settings returns the prefix to the state the test found it in, and the
    // read-back confirms it.
    settings.apply(original);
    EXPECT_EQ(without_speed(settings.read()), without_speed(original));
}

class AtomicFile : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id makes the folder name differ between test processes that run at the same
        // time.
        folder_ = std::wstring(temp) + L"vortelin-atomic-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        // path_ is the target every write goes to; it is kept narrow because WriteFileAtomically
        // takes a std::string.
        path_ = narrow(folder_) + "\\config.bin";
    }
    void TearDown() override {
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring file = folder_ + L"\\" + found.cFileName;
                // Files are deleted and subfolders removed, skipping entries whose names start
                // with '.', such as "." and "..". Only one level is cleared.
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) DeleteFileW(file.c_str());
                else if (found.cFileName[0] != L'.') RemoveDirectoryW(file.c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        // Runs last, after the contents are gone, since a folder must be empty to be removed.
        RemoveDirectoryW(folder_.c_str());
    }

    // Each wide character is cut down to one char, which keeps an ASCII path unchanged.
    static std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }
    bool write(const std::vector<uint8_t>& bytes, std::string& error) {
        return platform::WriteFileAtomically(path_, bytes, error);
    }
    // Everything in the folder but the target: what a save left behind.
    int others() const {
        int count = 0;
        WIN32_FIND_DATAW found{};
        HANDLE search = FindFirstFileW((folder_ + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return 0;
        do {
            const std::wstring name = found.cFileName;
            // "sub" is left out because the folder test creates it on purpose.
            if (name != L"." && name != L".." && name != L"config.bin" && name != L"sub") ++count;
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return count;
    }

    std::wstring folder_;
    std::string path_;
};

TEST_F(AtomicFile, CreatesAndReplacesWholeAndLeavesNothingBeside) {
    std::string error;
    ASSERT_TRUE(write({1, 2, 3}, error)) << error;
    EXPECT_EQ(read_file(path_), (std::vector<uint8_t>{1, 2, 3}));
    // 100,000 bytes replacing a 3-byte file shows that the new content arrives whole, not merged
    // with the old.
    const std::vector<uint8_t> big(100'000, 0x5A);
    ASSERT_TRUE(write(big, error)) << error;
    EXPECT_EQ(read_file(path_), big);
    // No leftover file is allowed after a successful replace either.
    EXPECT_EQ(others(), 0);
}

TEST_F(AtomicFile, AFileHeldOpenWithoutSharingItsDeletionKeepsItsBytes) {
    std::string error;
    ASSERT_TRUE(write({1, 2, 3}, error)) << error;
    const std::wstring wide(path_.begin(), path_.end());
    // The share mode leaves out FILE_SHARE_DELETE, so the target cannot be replaced while this
    // handle is open.
    HANDLE held = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // The write must fail, name the replace step in its error, keep the old three bytes and leave
    // no file of its own beside them.
    EXPECT_FALSE(write({9, 9}, error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    CloseHandle(held);
    EXPECT_EQ(read_file(path_), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(others(), 0);

}

TEST_F(AtomicFile, AFolderOrAMissingFolderIsRefused) {
    const std::wstring sub = folder_ + L"\\sub";
    ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
    std::string error;
    // A folder at the target path is refused with its own message.
    EXPECT_FALSE(platform::WriteFileAtomically(narrow(sub), std::vector<uint8_t>{1}, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // A path under a folder that does not exist must fail as well; only the result is checked, not
    // the message.
    EXPECT_FALSE(platform::WriteFileAtomically(narrow(folder_) + "\\missing\\x.bin",
                                               std::vector<uint8_t>{1}, error));
    EXPECT_EQ(others(), 0);
}

}  // namespace
}  // namespace wine_test
