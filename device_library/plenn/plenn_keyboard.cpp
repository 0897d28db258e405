#include "plenn_keyboard.h"

#include <algorithm>
#include <vector>

#include "transaction/device_transaction.h"

#include "hid/hid_device_finder.h"
#include "plenn_memory_map.h"

namespace plenn {

namespace {
// A refused or unanswered identify says nothing yet: ask this often.
constexpr int kIdentifyAttempts = 3;
}  // namespace

PlennKeyboard::PlennKeyboard(BackendFactory backends) : backends_(std::move(backends)) {}

HResult PlennKeyboard::open(int vid, int pid) {
    protocol_.detach();
    std::unique_ptr<quoll::hid::HidBackend> backend = backends_();
    if (!backend) return quoll::kEFail;
    std::optional<quoll::hid::OpenedInterface> opened =
        quoll::hid::open_matching_interface(*backend, vid, pid);
    // The keyboard sends no change reports: the second handle is not needed.
    if (!opened) return quoll::kEFail;
    protocol_.attach(std::move(opened->command));
    const HResult hr = identify();
    if (quoll::failed(hr)) protocol_.detach();
    return hr;
}

HResult PlennKeyboard::identify() {
    // The answer is read back from the protocol's buffer: nobody may talk
    // to the keyboard in between.
    quoll::CommandProtocol::Hold hold(protocol_);
    if (!hold.held()) return quoll::kEFail;
    quoll::Layout ignored{};
    HResult hr = quoll::kEFail;
    bool transient = true;
    for (int attempt = 0; attempt < kIdentifyAttempts && quoll::failed(hr) && transient; ++attempt)
        hr = protocol_.identify(ignored, &transient);
    if (quoll::failed(hr)) return hr;
    // A mouse on the same controller answers too; only a keyboard is ours.
    return protocol_.data_buffer()[2] == map::kKeyboardMark ? quoll::kOk : quoll::kEFail;
}

HResult PlennKeyboard::read(uint16_t address, std::span<uint8_t> destination) {
    if (!protocol_.is_open()) return quoll::kEHandle;
    if (size_t{address} + destination.size() > map::kMemorySize) return quoll::kEFail;
    // The keyboard's memory has no checksum: a lost data report reads as
    // zeros that look like settings. Bytes are believed when two reads cut
    // into data reports differently agree on them.
    quoll::DeviceTransaction tx(protocol_, quoll::real_sleeper(), policy_);
    std::vector<uint8_t> bytes(destination.size());
    const HResult hr = tx.read(quoll::ReadRegion{address, destination.size()}, bytes);
    if (quoll::failed(hr)) return hr;
    std::copy(bytes.begin(), bytes.end(), destination.begin());
    return quoll::kOk;
}

HResult PlennKeyboard::write(uint16_t address, std::span<const uint8_t> source) {
    if (!protocol_.is_open()) return quoll::kEHandle;
    if (size_t{address} + source.size() > map::kMemorySize) return quoll::kEFail;
    quoll::DeviceTransaction tx(protocol_, quoll::real_sleeper(), policy_);
    return tx.write(address, source);
}

HResult PlennKeyboard::reload() {
    if (!protocol_.is_open()) return quoll::kEHandle;
    return protocol_.reset();
}

PlennKeyboard& library_keyboard() {
    static PlennKeyboard keyboard(quoll::hid::make_default_backend);
    return keyboard;
}

}  // namespace plenn
