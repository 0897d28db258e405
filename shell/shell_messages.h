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
// 1003 + slot: a family's device was read (accepted from any sender).
inline constexpr kit::UINT kMsgReadFirst = 1003;
inline constexpr kit::UINT kMsgReadLast = kMsgReadFirst + halvaneit::kFamilies.size() - 1;
// 2000 + slot: a family's device no longer opens.
inline constexpr kit::UINT kMsgConnectErrorFirst = 2000;
inline constexpr kit::UINT kMsgConnectErrorLast = kMsgConnectErrorFirst + halvaneit::kFamilies.size() - 1;
// A library thread reported a profile or DPI-level change for a page:
// wParam = family, lParam = profile | level << 16.
inline constexpr kit::UINT kMsgDeviceChanged = 3000;
// A page's worker-side connection attempt finished: wParam = family; the
// page shows its state on the UI thread.
inline constexpr kit::UINT kMsgPageRefresh = 3001;
// The start-up read is over and the window has drawn its result.
inline constexpr kit::UINT kMsgStartupShown = 3002;
// Another start of the program asked for this window: it comes to the front.
inline constexpr kit::UINT kMsgShowRequested = 3003;

// Device-change events, as the system's device-interface broadcast has them.
inline constexpr kit::WPARAM kDeviceArrival = 0x8000;
inline constexpr kit::WPARAM kDeviceRemoveComplete = 0x8004;
inline constexpr kit::LPARAM kDeviceTypeInterface = 5;

inline constexpr std::string_view kNotifyUpdateProfile = "Update_Profile";
inline constexpr std::string_view kNotifyChangeLanguage = "Change_Language_Profile";

// The messages of family slot N are kMsgReadFirst + N and
// kMsgConnectErrorFirst + N (the table's message_slot).
constexpr int messageSlot(DeviceFamily family) {
    const halvaneit::FamilyRow* row = familyRow(family);
    return row ? row->messageSlot : -1;
}

// The row whose message slot is `slot`; nullptr when none is.
constexpr const halvaneit::FamilyRow* familyRowOfSlot(int slot) {
    for (const halvaneit::FamilyRow& row : halvaneit::kFamilies)
        if (row.messageSlot == slot) return &row;
    return nullptr;
}

constexpr kit::UINT connectErrorMessage(DeviceFamily family) {
    return kMsgConnectErrorFirst + static_cast<kit::UINT>(messageSlot(family));
}
constexpr std::string_view readNotification(DeviceFamily family) {
    const halvaneit::FamilyRow* row = familyRow(family);
    return row ? row->readNotification : std::string_view{};
}
constexpr std::string_view connectErrorNotification(DeviceFamily family) {
    const halvaneit::FamilyRow* row = familyRow(family);
    return row ? row->connectErrorNotification : std::string_view{};
}

// The write notification a page raises, with its write request code as wParam.
constexpr std::string_view writeNotification(DeviceFamily family) {
    const halvaneit::FamilyRow* row = familyRow(family);
    return row ? row->writeNotification : std::string_view{};
}

}  // namespace shell
