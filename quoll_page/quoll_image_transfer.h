#pragma once
// The mouse's whole configuration image and files: saving it to a file,
// writing a file to the mouse (an import, or a reset to one of the default
// files in the program folder), and checking after the restart that the mouse
// holds what was written. Worker side; results are reported, never shown.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "shell/device_api.h"

namespace quoll_page {

inline constexpr std::size_t kConfigImageSize = 2048;
using ConfigImage = std::array<std::uint8_t, kConfigImageSize>;

enum class ImageTransferResult {
    Done,
    FileUnreadable,   // missing, no regular file
    FileWrongSize,    // not exactly 2048 bytes: nothing was sent
    FileDamaged,      // a default file whose block checksums do not match: nothing was sent
    DeviceNotOpened,
    DeviceRefused,    // the library refused the image (block checksums) or the read
    FileNotWritten,   // the save could not write its file
    Different,        // after the restart the mouse holds something else
};

class QuollImageTransfer {
  public:
    QuollImageTransfer(const shell::QuollEntryPoints& api, int vid, int pid, int optionFlag)
        : api_(api), vid_(vid), pid_(pid), optionFlag_(optionFlag) {}

    // Reads the mouse's image and writes it to `path` as a whole.
    ImageTransferResult SaveToFile(const std::string& path, std::string* error = nullptr) const;

    // Reads `path` (exactly 2048 bytes) and writes it to the mouse, which
    // then restarts; the library refuses an image whose block checksums do
    // not match. A default file (`defaultFile`) is checked here first, so
    // that a damaged one is told apart from a mouse that refused.
    // `written` receives what was sent.
    ImageTransferResult WriteFile(const std::string& path, bool defaultFile,
                                  ConfigImage* written = nullptr) const;

    // After the restart: the mouse's image equals `expected`.
    ImageTransferResult Verify(const ConfigImage& expected, int* firstDifference = nullptr) const;

    // "<folder>RHMZQuollBData_CfgN.bin", N = 1..3, in the program folder
    // unless another folder (with its trailing separator) is given.
    static std::string DefaultFilePath(int number, const std::string& folder = {});

  private:
    const shell::QuollEntryPoints& api_;
    int vid_;
    int pid_;
    int optionFlag_;
};

}  // namespace quoll_page
