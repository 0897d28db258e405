#include "windows_hid_backend.h"

#include <windows.h>

#include <setupapi.h>

#include <atomic>
#include <cstring>
#include <cwctype>

#include "hid_device_finder.h"
#include "lock_wait.h"
#include "windows_text.h"

// The HID headers of the platform declare C functions without saying so.
extern "C" {
#include <hidsdi.h>
}

namespace quoll::hid {

namespace {

// Closes a kernel handle on scope exit.
class Handle {
public:
    Handle() = default;
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    void reset() {
        if (valid()) CloseHandle(handle_);
        handle_ = nullptr;
    }

private:
    HANDLE handle_ = nullptr;
};

// Releases a SetupAPI device information set on scope exit.
class DeviceInfoList {
public:
    explicit DeviceInfoList(HDEVINFO list) : list_(list) {}
    ~DeviceInfoList() {
        if (valid()) SetupDiDestroyDeviceInfoList(list_);
    }
    DeviceInfoList(const DeviceInfoList&) = delete;
    DeviceInfoList& operator=(const DeviceInfoList&) = delete;

    HDEVINFO get() const { return list_; }
    bool valid() const { return list_ != INVALID_HANDLE_VALUE; }

private:
    HDEVINFO list_;
};


// The device path of one listed interface, or nullopt when it cannot be had.
std::optional<std::string> interface_path(HDEVINFO list, SP_DEVICE_INTERFACE_DATA& listed) {
    // Asked twice: once for the size of the detail record, then for the record.
    DWORD size = 0;
    SetupDiGetDeviceInterfaceDetailW(list, &listed, nullptr, 0, &size, nullptr);
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W)) return std::nullopt;

    // DWORD elements keep the record's first field aligned.
    std::vector<DWORD> storage((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    if (!SetupDiGetDeviceInterfaceDetailW(list, &listed, detail, size, nullptr, nullptr))
        return std::nullopt;
    std::string path = to_utf8(detail->DevicePath);
    if (path.empty()) return std::nullopt;
    return path;
}

// One mutex per interface, named after its device path, that every program
// opening the interface finds: the transaction lock between programs.
// Backslashes would name a namespace; paths differ only in letter case.
std::wstring transaction_mutex_name(const std::wstring& path) {
    std::wstring name = L"Local\\Vortelin.HalvaneIT_Quoll.";
    for (wchar_t c : path) name += c == L'\\' ? L'#' : static_cast<wchar_t>(towlower(c));
    return name;
}

class WindowsHidDevice final : public HidDevice {
public:
    WindowsHidDevice(HANDLE file, HANDLE interrupt_event, HANDLE transaction_mutex)
        : file_(file), interrupt_event_(interrupt_event), transaction_mutex_(transaction_mutex) {}

    std::optional<InterfaceCaps> caps() override {
        HIDD_ATTRIBUTES attributes{};
        attributes.Size = sizeof(attributes);
        if (!HidD_GetAttributes(file_.get(), &attributes)) return std::nullopt;

        PHIDP_PREPARSED_DATA preparsed = nullptr;
        if (!HidD_GetPreparsedData(file_.get(), &preparsed)) return std::nullopt;
        HIDP_CAPS hid_caps{};
        const NTSTATUS status = HidP_GetCaps(preparsed, &hid_caps);
        HidD_FreePreparsedData(preparsed);
        if (status != HIDP_STATUS_SUCCESS) return std::nullopt;

        InterfaceCaps caps;
        caps.vendor_id = attributes.VendorID;
        caps.product_id = attributes.ProductID;
        caps.feature_report_length = hid_caps.FeatureReportByteLength;
        caps.input_report_length = hid_caps.InputReportByteLength;
        return caps;
    }

    bool send_feature_report(std::span<const uint8_t> report) override {
        // The call does not write to the buffer, but its prototype is not const.
        std::vector<uint8_t> buffer(report.begin(), report.end());
        return HidD_SetFeature(file_.get(), buffer.data(), static_cast<ULONG>(buffer.size()));
    }

    bool get_feature_report(std::span<uint8_t> report) override {
        // Filled into a copy: a refused request leaves the caller's bytes as
        // they were prepared.
        std::vector<uint8_t> buffer(report.begin(), report.end());
        if (!HidD_GetFeature(file_.get(), buffer.data(), static_cast<ULONG>(buffer.size())))
            return false;
        std::memcpy(report.data(), buffer.data(), buffer.size());
        return true;
    }

    bool read_input_report(std::span<uint8_t> report) override {
        if (report.empty() || interrupted_.load()) return false;

        // An event per read: the notification thread and an explicit read by
        // the caller may wait on the same handle at once.
        Handle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!done.valid()) return false;
        OVERLAPPED overlapped{};
        overlapped.hEvent = done.get();

        DWORD transferred = 0;
        if (!ReadFile(file_.get(), report.data(), static_cast<DWORD>(report.size()), nullptr,
                      &overlapped)) {
            if (GetLastError() != ERROR_IO_PENDING) return false;
            const HANDLE waits[2] = {done.get(), interrupt_event_.get()};
            const DWORD woken = WaitForMultipleObjects(2, waits, FALSE, INFINITE);
            if (woken != WAIT_OBJECT_0) {
                // The read must be over before its buffer and OVERLAPPED go away.
                CancelIoEx(file_.get(), &overlapped);
                GetOverlappedResult(file_.get(), &overlapped, &transferred, TRUE);
                return false;
            }
        }
        if (!GetOverlappedResult(file_.get(), &overlapped, &transferred, FALSE)) return false;
        return transferred > 0;
    }

    void interrupt() override {
        interrupted_.store(true);
        SetEvent(interrupt_event_.get());
    }

    bool lock_transactions() override {
        // Without the mutex (the name refused) we go on unserialised.
        if (!transaction_mutex_.valid()) return true;
        const DWORD waited = WaitForSingleObject(
            transaction_mutex_.get(), static_cast<DWORD>(kTransactionLockTimeout.count()));
        // Abandoned: its holder ended in the middle of a transaction; the
        // mutex is ours now all the same.
        return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }

    void unlock_transactions() override {
        if (transaction_mutex_.valid()) ReleaseMutex(transaction_mutex_.get());
    }

private:
    Handle file_;
    Handle interrupt_event_;  // manual reset: once set, it wakes every later wait too
    Handle transaction_mutex_;
    std::atomic<bool> interrupted_{false};
};

}  // namespace

std::vector<std::string> WindowsHidBackend::enumerate() {
    GUID hid_class{};
    HidD_GetHidGuid(&hid_class);
    DeviceInfoList list(
        SetupDiGetClassDevsW(&hid_class, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE));
    if (!list.valid()) return {};

    std::vector<std::string> paths;
    for (DWORD index = 0; index < static_cast<DWORD>(kMaxInterfaces); ++index) {
        SP_DEVICE_INTERFACE_DATA listed{};
        listed.cbSize = sizeof(listed);
        if (!SetupDiEnumDeviceInterfaces(list.get(), nullptr, &hid_class, index, &listed)) {
            paths.emplace_back();  // a gap: the search goes on
            continue;
        }
        std::optional<std::string> path = interface_path(list.get(), listed);
        if (!path) break;
        paths.push_back(std::move(*path));
    }
    return paths;
}

std::unique_ptr<HidDevice> WindowsHidBackend::open(const std::string& path) {
    const std::wstring wide = to_wide(path);
    if (wide.empty()) return nullptr;
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE interrupt_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!interrupt_event) {
        CloseHandle(file);
        return nullptr;
    }
    HANDLE transaction_mutex = CreateMutexW(nullptr, FALSE, transaction_mutex_name(wide).c_str());
    return std::make_unique<WindowsHidDevice>(file, interrupt_event, transaction_mutex);
}

}  // namespace quoll::hid
