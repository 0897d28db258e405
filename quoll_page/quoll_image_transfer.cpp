#include "quoll_page/quoll_image_transfer.h"

#include <chrono>
#include <thread>

#include "image_write_check.h"
#include "mouse/image_file_check.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"

namespace quoll_page {

using shell::callEntry;

ImageTransferResult QuollImageTransfer::SaveToFile(const std::string& path,
                                                   std::string* error) const {
    if (callEntry(api_.InitMCUDevice_Quoll, vid_, pid_, optionFlag_) != 0)
        return ImageTransferResult::DeviceNotOpened;
    ConfigImage image{};
    const int read = callEntry(api_.EEPROM_Save_Configuration_Quoll, image.data());
    // The controller needs a moment after a whole-image read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (read != 0) return ImageTransferResult::DeviceRefused;
    std::string why;
    if (!platform::WriteFileAtomically(path, image, why)) {
        if (error) *error = why;
        return ImageTransferResult::FileNotWritten;
    }
    return ImageTransferResult::Done;
}

ImageTransferResult QuollImageTransfer::WriteFile(const std::string& path, bool defaultFile,
                                                  ConfigImage* written) const {
    bool tooLarge = false;
    const auto bytes = platform::ReadSmallFile(path, kConfigImageSize, &tooLarge);
    if (!bytes) {
        return tooLarge ? ImageTransferResult::FileWrongSize : ImageTransferResult::FileUnreadable;
    }
    // A shorter file would leave the rest of the image as zeros: refused.
    if (bytes->size() != kConfigImageSize) return ImageTransferResult::FileWrongSize;
    // A damaged default file would leave the mouse damaged, and the page
    // would then write it again after every restart.
    if (defaultFile && mouse::CheckImageFile(*bytes) != mouse::ImageFileCheck::Sound) return ImageTransferResult::FileDamaged;
    ConfigImage image{};
    std::copy(bytes->begin(), bytes->end(), image.begin());
    if (written) *written = image;
    if (callEntry(api_.InitMCUDevice_Quoll, vid_, pid_, optionFlag_) != 0)
        return ImageTransferResult::DeviceNotOpened;
    // Checked by the library too, against the blocks of the mouse's own layout.
    if (callEntry(api_.EEPROM_Write_Configuration_Quoll, image.data(), static_cast<unsigned char>(0)) != 0)
        return ImageTransferResult::DeviceRefused;
    return ImageTransferResult::Done;
}

ImageTransferResult QuollImageTransfer::Verify(const ConfigImage& expected,
                                               int* firstDifference) const {
    // A report the mouse accepted and then lost leaves no trace but the
    // bytes: only reading the memory back proves the write.
    const quoll::ImageReader read = [this](std::span<std::uint8_t, kConfigImageSize> into) {
        return callEntry(api_.EEPROM_Save_Configuration_Quoll, into.data()) == 0;
    };
    const quoll::ImageWriteCheck check = quoll::check_written_image(read, expected);
    if (check.same()) return ImageTransferResult::Done;
    if (check.outcome == quoll::ImageWriteCheck::Outcome::Unreadable)
        return ImageTransferResult::DeviceRefused;
    if (firstDifference) *firstDifference = static_cast<int>(check.first_difference);
    return ImageTransferResult::Different;
}

std::string QuollImageTransfer::DefaultFilePath(int number, const std::string& folder) {
    return (folder.empty() ? platform::AppFolders::programFolder() : folder) + "RHMZQuollBData_Cfg" +
           std::to_string(number) + ".bin";
}

}  // namespace quoll_page
