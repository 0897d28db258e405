#pragma once
// The window messages the shell's workers and device-change handling post to
// the main window, and the notifications MainFrame turns them into. Pages
// listen for these notification types (compared without regard to case).

#include <array>
#include <string_view>

#include "kit/core/ui_types.h"
#include "shell/device_family.h"

namespace shell {

// Work finished: broadcasts Update_Profile. wParam names the worker that
// finished (its WorkerRequest::id), whose progress box then closes; 0 comes
// from the device-change handling on the UI thread, which has no box.
inline constexpr kit::UINT kMsgWorkFinished = 1002;
// 1003..1008: a family's device was read (accepted from any sender).
inline constexpr kit::UINT kMsgReadFirst = 1003;
inline constexpr kit::UINT kMsgReadLast = 1008;
// 2000..2005: a family's device no longer opens.
inline constexpr kit::UINT kMsgConnectErrorFirst = 2000;
inline constexpr kit::UINT kMsgConnectErrorLast = 2005;
// A library thread reported a profile or DPI-level change for a page:
// wParam = family, lParam = profile | level << 16.
inline constexpr kit::UINT kMsgDeviceChanged = 3000;
// A page's worker-side connection attempt finished: wParam = family; the
// page shows its state on the UI thread.
inline constexpr kit::UINT kMsgPageRefresh = 3001;
// The start-up read is over and the window has drawn its result.
inline constexpr kit::UINT kMsgStartupShown = 3002;

// Device-change events, as the system's device-interface broadcast has them.
inline constexpr kit::WPARAM kDeviceArrival = 0x8000;
inline constexpr kit::WPARAM kDeviceRemoveComplete = 0x8004;
inline constexpr kit::LPARAM kDeviceTypeInterface = 5;

inline constexpr std::string_view kNotifyUpdateProfile = "Update_Profile";
inline constexpr std::string_view kNotifyChangeLanguage = "Change_Language_Profile";

// Indexed by message - 1003.
inline constexpr std::array<std::string_view, 6> kReadNotifications{
    "READ_PlennDATA",  "READ_CorvixDATA", "READ_QuollDATA",
    "READ_TarselDATA", "READ_VimbraDATA", "READ_Corvix_DRIVER_DATA"};
// Indexed by message - 2000.
inline constexpr std::array<std::string_view, 6> kConnectErrorNotifications{
    "Plenn_Connet_Error",  "Corvix_Connet_Error", "Quoll_Connet_Error",
    "Tarsel_Connet_Error", "Vimbra_Connet_Error", "Corvix_DRIVER_Connet_Error"};

// The messages follow the order Plenn, Corvix, Quoll, Tarsel, Vimbra, Corvix driver.
constexpr int messageSlot(DeviceFamily family) {
    switch (family) {
        case DeviceFamily::Plenn:
            return 0;
        case DeviceFamily::Corvix:
            return 1;
        case DeviceFamily::Quoll:
            return 2;
        case DeviceFamily::Tarsel:
            return 3;
        case DeviceFamily::Vimbra:
            return 4;
        case DeviceFamily::CorvixDriver:
            return 5;
        case DeviceFamily::All:
            break;
    }
    return -1;
}

constexpr kit::UINT connectErrorMessage(DeviceFamily family) {
    return kMsgConnectErrorFirst + static_cast<kit::UINT>(messageSlot(family));
}
constexpr std::string_view readNotification(DeviceFamily family) {
    return kReadNotifications[static_cast<std::size_t>(messageSlot(family))];
}
constexpr std::string_view connectErrorNotification(DeviceFamily family) {
    return kConnectErrorNotifications[static_cast<std::size_t>(messageSlot(family))];
}

// The write notification a page raises, with its write request code as wParam.
constexpr std::string_view writeNotification(DeviceFamily family) {
    switch (family) {
        case DeviceFamily::Plenn:
            return "WRITE_PlennDATA";
        case DeviceFamily::Corvix:
            return "WRITE_CorvixDATA";
        case DeviceFamily::CorvixDriver:
            return "WRITE_Corvix_DRIVER_DATA";
        case DeviceFamily::Quoll:
            return "WRITE_QuollDATA";
        case DeviceFamily::Tarsel:
            return "WRITE_TarselDATA";
        case DeviceFamily::Vimbra:
            return "WRITE_VimbraDATA";
        case DeviceFamily::All:
            break;
    }
    return {};
}

}  // namespace shell
