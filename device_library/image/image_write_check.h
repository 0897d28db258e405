#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

// Whether what was written to the controller's configuration memory is what it
// holds now. A data report the controller accepts and then loses leaves no
// trace but the bytes themselves, so the only proof of a write is reading the
// memory back. Works on a reader callable, so that any caller can pass the
// whole-image read it has (a loaded export, a bound entry point, a test bus).
namespace quoll {

constexpr size_t kCheckedImageSize = 2048;

// Fills the buffer with the whole image as the device holds it now; false
// when the read failed.
using ImageReader = std::function<bool(std::span<uint8_t, kCheckedImageSize>)>;

// Bytes written at an address of configuration memory.
struct WrittenBytes {
    size_t address = 0;
    std::span<const uint8_t> bytes;
};

struct ImageWriteCheck {
    enum class Outcome {
        Same,        // every written byte is in the device
        Differs,     // first_difference names the first address that is not
        Unreadable,  // the reads did not agree on some written byte
    };
    Outcome outcome = Outcome::Unreadable;
    size_t first_difference = 0;

    bool same() const { return outcome == Outcome::Same; }
};

// How many whole-image reads a check may make. A read can lose data reports
// too, so a byte's verdict rests on two reads that agree on it.
constexpr int kReadBackAttempts = 4;

// Compares the whole image with what was written.
ImageWriteCheck check_written_image(const ImageReader& read,
                                    std::span<const uint8_t, kCheckedImageSize> written);
// Compares only the given regions (for writes of parts of the memory).
// Regions that reach past the memory count as differing at their first
// address outside it.
ImageWriteCheck check_written_bytes(const ImageReader& read,
                                    std::span<const WrittenBytes> regions);

}  // namespace quoll
