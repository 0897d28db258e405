#include "device_context.h"

#include <algorithm>

#include "context/cached_region.h"
#include "context/library_global.h"
#include "hid/hid_device_finder.h"

#if defined(_WIN32)
#include "windows/com_init.h"
#endif

namespace quoll {

DeviceContext::DeviceContext(BackendFactory backends, Sleeper& sleeper,
                             const ControllerFamily& family)
    : family_(family),
      backends_(std::move(backends)),
      sleeper_(sleeper),
      notifier_(protocol_, sleeper_, callbacks_) {}

bool DeviceContext::open_device(const hid::InterfaceCheck& check) {
    protocol_.detach();
    std::unique_ptr<hid::HidBackend> backend = backends_();
    std::optional<hid::OpenedInterface> opened =
        backend ? hid::open_matching_interface(*backend, image_.derived.vendor_id,
                                               image_.derived.product_id, check)
                : std::nullopt;
    if (!opened) {
        protocol_.detach();  // a candidate the check turned down
        notifier_.stop();
        notifier_.detach();
        return false;
    }
    protocol_.attach(std::move(opened->command));
    // Listen from the moment the device is open: a button pressed before the
    // notification thread's first read must not be lost.
    if (opened->notification) opened->notification->listen();
    notifier_.attach(std::move(opened->notification), opened->input_report_length);
    return true;
}

HResult DeviceContext::identify(bool* other_family) {
    // A refused or unanswered identify says nothing about the device: ask
    // again before calling it missing.
    HResult hr = kEFail;
    bool transient = true;
    Layout answered = layout_;
    for (int attempt = 0; attempt < kIdentifyAttempts && failed(hr) && transient; ++attempt)
        hr = protocol_.identify(answered, &transient);
    if (failed(hr)) return kEFail;
    if (!family_.accepts(protocol_.data_buffer()[2], answered)) {
        if (other_family) *other_family = true;
        return kEFail;
    }
    layout_ = answered;
    return hr;
}

HResult DeviceContext::open_and_identify(int option_flag) {
    // Families that share IDs are told apart by asking each candidate:
    // another family's controller is passed over, and never written to.
    HResult hr = kEFail;
    const bool opened = open_device([&](const std::shared_ptr<hid::HidDevice>& command) {
        protocol_.attach(command);
        bool other_family = false;
        hr = identify(&other_family);
        return !failed(hr) || (!family_.checks_identity() && !other_family);
    });
    if (!opened) return kEFail;
    option_flag_ = option_flag;
    return hr;
}

HResult DeviceContext::init(int vid, int pid, int option_flag) {
#if defined(_WIN32)
    if (failed(windows::initialise_com_for_this_thread())) return kEFail;
#endif
    // Stored before the search: a later reopen searches for these.
    image_.derived.vendor_id = vid;
    image_.derived.product_id = pid;
    // Perhaps another device: nothing is written from the old one's copy.
    synchronised_ = false;
    return open_and_identify(option_flag);
}

HResult DeviceContext::read(int* layout_out) {
#if defined(_WIN32)
    if (HResult com = windows::initialise_com_for_this_thread(); failed(com)) return com;
#endif
    DeviceTransaction tx = transaction();
    std::vector<ReadRegion> regions = whole_image_regions();
    MemoryImage read{};
    const HResult hr = tx.read(regions, read);
    // An image that was not read must not be judged: stale or zero bytes
    // would look like a damaged configuration and invite a reset to defaults.
    if (failed(hr) && hr != kEUnexpected) return hr;
    if (layout_out) *layout_out = static_cast<int>(layout_);
    raw_image_ = read;
    raw_image_proven_ = !failed(hr);
    raw_image_whole_ = false;

    HResult loaded = image_.load(raw_image_, layout_, family_.extension_block);
    if (failed(loaded)) return loaded;
    image_.unpack();
    macros_ = parse_macro_area(image_.macro_area(layout_), map::macro_area_address(layout_));
    synchronised_ = true;
    notifier_.start();
    return kOk;
}

std::vector<ReadRegion> DeviceContext::whole_image_regions() const {
    // A block whose checksum holds is believed at once; one that does not
    // match is only called damaged when further reads, cut into data reports
    // differently, show the very same bytes: the caller answers a damaged
    // configuration by overwriting the mouse with defaults, and a lost data
    // report (read as zeros) would look the same once. Memory without a
    // checksum that the caches take (macros, fire data, the strip) is
    // believed when it shows the image read last or when two reads agree;
    // the patch code, which no cache takes, as it is read.
    const auto known = [this](size_t address, size_t size) {
        return raw_image_proven_ ? std::span<const uint8_t>(raw_image_).subspan(address, size)
                                 : std::span<const uint8_t>();
    };
    const auto checked = [&](size_t address, size_t size, RegionCheck check) {
        return ReadRegion{address, size,
                          [check](std::span<const uint8_t> b) { return region_sound(b, check); },
                          true, known(address, size)};
    };
    const auto proven = [&](size_t address, size_t size) {
        return ReadRegion{address, size, {}, false, known(address, size)};
    };
    const auto as_read = [](size_t address, size_t size) {
        return ReadRegion{address, size, [](std::span<const uint8_t>) { return true; }, true};
    };
    const size_t keys_end = map::kKeyTable1 + map::key_table_count(layout_) * map::kKeyTableSize;
    std::vector<ReadRegion> regions{
        checked(map::kSettings, map::kSettingsSize, RegionCheck::Checksum),
        checked(map::kState, map::kStateSize, RegionCheck::Checksum),
        checked(map::kKeyTable1, keys_end - map::kKeyTable1, RegionCheck::KeyTables)};
    if (family_.extension_block) {
        const size_t after = map::kExtensionBlock + map::kExtensionBlockSize;
        regions.push_back(proven(keys_end, map::kExtensionBlock - keys_end));
        regions.push_back(checked(map::kExtensionBlock, map::kExtensionBlockSize, RegionCheck::Checksum));
        regions.push_back(proven(after, map::kPatchCode - after));
    } else {
        regions.push_back(proven(keys_end, map::kPatchCode - keys_end));
    }
    if (layout_ == Layout::Classic) {
        regions.push_back(as_read(map::kPatchCode, map::kClassicFireRecords - map::kPatchCode));
        regions.push_back(proven(map::kClassicFireRecords, map::kMemorySize - map::kClassicFireRecords));
    } else {
        regions.push_back(as_read(map::kPatchCode, map::kMemorySize - map::kPatchCode));
    }
    return regions;
}

HResult DeviceContext::get_change_data(int* out) {
    std::shared_ptr<hid::HidDevice> handle = notifier_.handle();
    if (!handle) return kEHandle;
    std::vector<uint8_t> report(static_cast<size_t>(std::max(notifier_.input_report_length(), 4)));
    if (!handle->read_input_report(report)) return kEFail;
    const uint32_t first_four = report[0] | (report[1] << 8) | (report[2] << 16) |
                                (static_cast<uint32_t>(report[3]) << 24);
    if (out) *out = static_cast<int>(first_four);
    return kOk;
}

HResult DeviceContext::get_data_by_address(int* out, int address) {
    if (!out || address < 0 || address > 0xFFFF) return kEFail;
    if (!protocol_.is_open()) return kEHandle;
    raw_image_.fill(0);
    raw_image_proven_ = raw_image_whole_ = false;
    // Memory without a checksum of its own: two reads must agree, or a lost
    // data report would hand out a plain 0.
    DeviceTransaction tx = transaction();
    const HResult hr = tx.read(ReadRegion{static_cast<size_t>(address), 6},
                               std::span(raw_image_).first(6));
    if (failed(hr)) return hr;
    *out = raw_image_[0];
    return kOk;
}

void DeviceContext::set_change_callback(QuollChangeCallback fn, void* user) {
    callbacks_.change = fn;
    callbacks_.user = user;
}

HResult DeviceContext::set_reset_callback_and_reconnect(QuollResetCallback fn, void* user) {
    callbacks_.reset = fn;
    callbacks_.user = user;

    sleeper_.sleep_for(waits::kReconnectInterval);
    bool back = false;
    for (int attempt = 0; attempt < waits::kReconnectAttempts && !back; ++attempt) {
        back = !failed(open_and_identify(option_flag_));
        if (!back) sleeper_.sleep_for(waits::kReconnectInterval);
    }
    int reopen_failed = back ? 0 : 1;
    if (QuollResetCallback callback = callbacks_.reset.load())
        callback(&reopen_failed, callbacks_.user.load());
    return kOk;
}

HResult DeviceContext::restart() {
    sleeper_.sleep_for(waits::kBeforeReset);
    HResult hr = protocol_.reset();
    open_and_identify(option_flag_);  // the device may still be on its way down; the caller reconnects
    return hr;
}

DeviceContext& library_context() {
    static LibraryGlobal<DeviceContext> context(hid::make_default_backend, real_sleeper());
    return context.get();
}

}  // namespace quoll
