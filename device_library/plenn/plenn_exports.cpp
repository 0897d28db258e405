// The keyboard library's exported C surface: each function checks its
// arguments, talks to the keyboard under the transaction lock and folds the
// result into 0 / -1. Buffers belong to the caller and are only filled when
// the whole read succeeded.
#define HALVANEIT_PLENN_BUILDING 1
#include "HalvaneIT_Plenn.h"

#include <array>
#include <cstring>

#include "plenn/plenn_keyboard.h"
#include "plenn/plenn_memory_map.h"

#if defined(_WIN32)
#include "windows/com_init.h"
#endif

using plenn::HResult;
using plenn::library_keyboard;
namespace map = plenn::map;

namespace {

// No C++ exception may unwind into the caller's C or __stdcall frames.
template <typename Work>
int run(Work&& work) noexcept {
    // The hold is built inside the try, so an exception from taking the lock also ends as -1.
    // Argument checks inside work run under the hold as well.
    try {
        quoll::CommandProtocol::Hold hold(library_keyboard().protocol());
        // If the device lock cannot be had, work never runs and the call fails. Otherwise work's
        // HResult is folded to 0 or -1.
        return quoll::fold_result(hold.held() ? work() : quoll::kEFail);
    } catch (...) {
        return -1;
    }
}

// Half-open: with count 2, only 0 and 1 pass, and in_range(2, 2) is false.
bool in_range(int value, int count) { return value >= 0 && value < count; }

template <size_t N>
HResult read_into(uint16_t address, unsigned char* out) {
    std::array<uint8_t, N> bytes{};
    const HResult hr = library_keyboard().read(address, bytes);
    if (!quoll::failed(hr)) std::memcpy(out, bytes.data(), N);
    return hr;
}

}  // namespace

extern "C" {

// Does not go through run: no hold is taken, and the result of open is folded directly.
PLENN_EXPORT int PLENN_API InitMCUDevice(int vid, int pid) {
    try {
#if defined(_WIN32)
        // On Windows, COM is initialised for the calling thread first; if that fails, the keyboard
        // is not opened.
        if (quoll::failed(quoll::windows::initialise_com_for_this_thread())) return -1;
#endif
        return quoll::fold_result(library_keyboard().open(vid, pid));
    } catch (...) {
        return -1;
    }
}

PLENN_EXPORT int PLENN_API Device_GetProFileData(int table, unsigned char* data) {
    return run([&] {
        if (!in_range(table, map::kProfileTableCount) || !data) return quoll::kEFail;
        // Table 1 is 216 bytes at 0x020 + 216 = 0x0F8.
        return read_into<map::kProfileTableSize>(map::profile_table(table), data);
    });
}

PLENN_EXPORT int PLENN_API Device_WriteProFileData(int table, const unsigned char* data) {
    return run([&] {
        if (!in_range(table, map::kProfileTableCount) || !data) return quoll::kEFail;
        // The span length comes from kProfileTableSize, not from the caller, so data must hold 216
        // bytes.
        return library_keyboard().write(map::profile_table(table),
                                        std::span(data, map::kProfileTableSize));
    });
}

PLENN_EXPORT int PLENN_API Device_GetMarcoData(int index, unsigned char* name, unsigned char* data) {
    // A slot is 176 bytes: the first 32 go to name, the next 144 to data, and neither buffer is
    // touched if the read fails.
    return run([&] {
        if (!in_range(index, map::kMacroSlotCount) || !name || !data) return quoll::kEFail;
        std::array<uint8_t, map::kMacroSlotSize> slot{};
        // Slot 1 lies at 0x1D0 + 176 = 0x280.
        const HResult hr = library_keyboard().read(map::macro_slot(index), slot);
        if (quoll::failed(hr)) return hr;
        std::memcpy(name, slot.data(), map::kMacroNameSize);
        std::memcpy(data, slot.data() + map::kMacroNameSize, map::kMacroDataSize);
        return hr;
    });
}

PLENN_EXPORT int PLENN_API Device_WriteMarcoData(int index, const unsigned char* name,
                                                 const unsigned char* data) {
    return run([&] {
        if (!in_range(index, map::kMacroSlotCount) || !name || !data) return quoll::kEFail;
        // Name and events in one transfer: a slot is never half old, half new.
        std::array<uint8_t, map::kMacroSlotSize> slot{};
        std::memcpy(slot.data(), name, map::kMacroNameSize);
        std::memcpy(slot.data() + map::kMacroNameSize, data, map::kMacroDataSize);
        return library_keyboard().write(map::macro_slot(index), slot);
    });
}

PLENN_EXPORT int PLENN_API Device_GetProFileIndex(int* profile) {
    return run([&] {
        if (!profile) return quoll::kEFail;
        std::array<uint8_t, 1> index{};
        // The profile index is a single byte at address 0x000.
        const HResult hr = library_keyboard().read(map::kProfileIndex, index);
        if (quoll::failed(hr)) return hr;
        // Any other value is damaged memory; the caller would select a
        // profile that does not exist.
        if (!in_range(index[0], map::kProfiles)) return quoll::kEFail;
        *profile = index[0];
        return hr;
    });
}

PLENN_EXPORT int PLENN_API Device_WriteProFileIndex(int profile) {
    return run([&] {
        if (!in_range(profile, map::kProfiles)) return quoll::kEFail;
        // profile is 0 or 1 by now, so the cast to one byte loses nothing.
        const std::array<uint8_t, 1> index{static_cast<uint8_t>(profile)};
        return library_keyboard().write(map::kProfileIndex, index);
    });
}

PLENN_EXPORT int PLENN_API Device_ReloadDevice(void) {
    // Has no arguments to check; when no keyboard is open, reload returns kEHandle, which folds to
    // -1.
    return run([] { return library_keyboard().reload(); });
}

PLENN_EXPORT int PLENN_API Device_ReadEEPromData(unsigned char* memory) {
    return run([&] {
        if (!memory) return quoll::kEFail;
        // The whole 2048-byte memory from address 0, so memory must hold 2048 bytes.
        return read_into<map::kMemorySize>(0, memory);
    });
}

PLENN_EXPORT int PLENN_API Device_WriteEEpromData(const unsigned char* memory) {
    return run([&] {
        if (!memory) return quoll::kEFail;
        // Replaces all 2048 bytes, including the profile index at 0x000 and every table and macro
        // slot.
        return library_keyboard().write(0, std::span(memory, map::kMemorySize));
    });
}

PLENN_EXPORT int PLENN_API Device_GetLedData(int group, unsigned char* b0, unsigned char* b1,
                                             unsigned char* b2, unsigned char* b3) {
    return run([&] {
        // All four output pointers are required even though the group is read whole. Group 1 lies
        // at 0x008 + 4 = 0x00C.
        if (!in_range(group, map::kLedGroupCount) || !b0 || !b1 || !b2 || !b3)
            return quoll::kEFail;
        std::array<uint8_t, map::kLedGroupSize> bytes{};
        const HResult hr = library_keyboard().read(map::led_group(group), bytes);
        if (quoll::failed(hr)) return hr;
        *b0 = bytes[0];
        *b1 = bytes[1];
        *b2 = bytes[2];
        *b3 = bytes[3];
        return hr;
    });
}

PLENN_EXPORT int PLENN_API Device_WriteLedData(int group, unsigned char b0, unsigned char b1,
                                               unsigned char b2, unsigned char b3) {
    return run([&] {
        if (!in_range(group, map::kLedGroupCount)) return quoll::kEFail;
        const std::array<uint8_t, map::kLedGroupSize> bytes{b0, b1, b2, b3};
        return library_keyboard().write(map::led_group(group), bytes);
    });
}

}  // extern "C"
