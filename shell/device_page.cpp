/*
 * Gives every family's settings page its shared behaviour: on first DoInit it joins the window's
 * notifier list and builds a placeholder card, and ConnectAndRead opens and reads the device and
 * then posts the result to the owner window instead of touching controls. When that posted message
 * comes back as a read or connect-error notification, Notify sets the connection flag and
 * RefreshDisplay restyles the card. Writes raised at edit time are queued in raised_ until the
 * shell takes them by request code. The templated change callback packs profile and level into one
 * message for the owner window, which passes them on to OnDeviceChanged.
 */
#include "shell/device_page.h"

#include <cstdint>

#include "platform/startup_figures.h"
#include "shell/shell_messages.h"

namespace shell {

DevicePage::DevicePage(DeviceFamily family, kit::WindowHandle owner)
    : family_(family), owner_(owner) {
    // The page's control name is "page_" followed by the family's name.
    SetName(std::string("page_") + std::string(familyName(family)));
}

DevicePage::~DevicePage() {
    // Undoes the AddNotifier made in DoInit, so the manager does not keep this page in its
    // notifier list after it is destroyed.
    if (m_manager) m_manager->RemoveNotifier(this);
}

void* DevicePage::GetInterface(std::string_view name) {
    // The name is matched without regard to case; any other name is left to the container.
    if (kit::EqualsNoCase(name, "DevicePage")) return this;
    return CContainerUI::GetInterface(name);
}

void DevicePage::DoInit() {
    // Pages listen to the window's broadcasts from the moment they join it.
    if (m_manager) m_manager->AddNotifier(this);
    // built_ makes BuildPage run at most once, however often DoInit runs.
    if (!built_) {
        built_ = true;
        // The span times BuildPage under a label naming the family, for the startup figures.
        platform::StartupSpan building("page " + std::string(familyName(family_)) + " built");
        BuildPage();
    }
}

void DevicePage::RaiseWrite(int requestCode) {
    if (!m_manager) return;  // no window, nobody to run it
    // The write is taken before the notification goes out, so the queued record holds the model as
    // it is at this edit and not as it is when the shell gets round to it.
    raised_.push_back(TakeWrite(requestCode));
    m_manager->SendNotify(nullptr, writeNotification(family_), 0, requestCode, true);
}

PendingWrite DevicePage::TakeRaisedWrite(int requestCode) {
    // Notifications arrive in the order they were raised.
    for (auto it = raised_.begin(); it != raised_.end(); ++it) {
        // The oldest entry with the code wins: with codes 3, 5, 3 queued, a request for 3 takes
        // the first and leaves 5, 3.
        if (it->code != requestCode) continue;
        PendingWrite write = std::move(*it);
        raised_.erase(it);
        return write;
    }
    // The page never raised this code, so a record is taken from the model as it stands now.
    return TakeWrite(requestCode);
}

// The base record carries only the request code; its other two members are value-initialised.
PendingWrite DevicePage::TakeWrite(int requestCode) { return PendingWrite{requestCode, {}, {}}; }

void DevicePage::BeginWrite(PendingWrite&) {}

std::string_view DevicePage::KindKey() const {
    // Plenn gets one kind key and every other family gets the other.
    return family_ == DeviceFamily::Plenn ? "*313" : "*314";
}

bool DevicePage::ConnectAndRead() {
    // A nonzero Open result is a failure; the page is marked disconnected and only its own refresh
    // is posted.
    if (Open() != 0) {
        connected_ = false;
        PostRefresh(false);
        return false;
    }
    const int read = ReadWhole();
    // A damaged configuration gets a repair attempt, but this attempt still ends disconnected even
    // when the repair succeeds.
    if (read == kDamagedConfiguration) {
        OnDamagedRead();
        connected_ = false;
        PostRefresh(false);
        return false;
    }
    if (read != 0) {
        // The device opened but would not give its memory: not usable.
        connected_ = false;
        PostRefresh(false);
        return false;
    }
    // The repair state is told the read was sound, and callbacks are registered, before connected_
    // turns true.
    OnSoundRead();
    RegisterCallbacks();
    // Set before posting, so the UI thread sees the page as connected when the message arrives.
    connected_ = true;
    PostRefresh(true);
    return true;
}

void DevicePage::OnDamagedRead() {
    // repair_ decides whether to run RepairConfiguration through the lambda; a non-null key it
    // returns is passed to TellUser.
    if (const char* told = repair_.OnDamaged([this] { return RepairConfiguration(); })) TellUser(told);
}

void DevicePage::Write(int) {
    // The placeholder pages edit nothing yet, so no request carries data.
}

// Runs on the worker side and only posts, so the owner window's thread does the control updates.
void DevicePage::PostRefresh(bool connected) {
    // A successful read is announced the way the rest of the program expects
    // it (READ_<family>DATA); a failure only needs the page's own refresh.
    if (connected)
        kit::PostMessage(owner_, kMsgReadFirst + static_cast<kit::UINT>(messageSlot(family_)));
    else
        kit::PostMessage(owner_, kMsgPageRefresh, static_cast<kit::WPARAM>(family_));
}

// The owner's handle is carried as a pointer-sized integer in the library's user value;
// ChangeCallback turns it back into a handle.
void* DevicePage::CallbackUserValue() const {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(owner_));
}

template <DeviceFamily F>
void DevicePage::ChangeCallback(int* profile, int* level, void* user) {
    // A null pointer from the library counts as 0.
    const int p = profile ? *profile : 0;
    const int l = level ? *level : 0;
    const auto window = static_cast<kit::WindowHandle>(reinterpret_cast<std::uintptr_t>(user));
    // Profile goes in the low 16 bits and level in the high 16 bits, so only the low 16 bits of
    // each survive: profile 2 and level 3 give 0x00030002.
    kit::PostMessage(window, kMsgDeviceChanged, static_cast<kit::WPARAM>(F),
                     static_cast<kit::LPARAM>((p & 0xFFFF) | ((l & 0xFFFF) << 16)));
}

// Instantiated here for these four families only, so the definition can stay in this file.
template void DevicePage::ChangeCallback<DeviceFamily::Corvix>(int*, int*, void*);
template void DevicePage::ChangeCallback<DeviceFamily::Quoll>(int*, int*, void*);
template void DevicePage::ChangeCallback<DeviceFamily::Tarsel>(int*, int*, void*);
template void DevicePage::ChangeCallback<DeviceFamily::Vimbra>(int*, int*, void*);

// The values are kept before any control is touched, so reportedProfile() and reportedLevel() are
// right even while profileInfo_ is null.
void DevicePage::OnDeviceChanged(int profile, int level) {
    reportedProfile_ = profile;
    reportedLevel_ = level;
    if (profileInfo_) {
        // The library counts profiles from 0 and DPI levels from 1.
        profileInfo_->SetText("P" + std::to_string(profile + 1) + " · DPI " +
                              std::to_string(level));
        profileInfo_->SetVisible(IsConnected());
    }
    Invalidate();
}

void DevicePage::Notify(kit::TNotifyUI& msg) {
    // The family's read notification marks the page connected and its connect-error notification
    // marks it disconnected; both restyle the card.
    if (msg.IsType(readNotification(family_))) {
        connected_ = true;
        RefreshDisplay();
    } else if (msg.IsType(connectErrorNotification(family_))) {
        connected_ = false;
        RefreshDisplay();
    } else if (msg.IsType(kNotifyUpdateProfile)) {
        // A profile update only redraws a connected page.
        if (IsConnected()) Invalidate();
    } else if (msg.IsType(kNotifyChangeLanguage)) {
        // Texts are resource keys, resolved again when laid out and drawn.
        if (IsConnected()) NeedUpdate();
    }
}

void DevicePage::RefreshDisplay() {
    // The state label's key and colours follow the connection flag, and the hint shows only while
    // disconnected.
    const bool connected = IsConnected();
    if (state_) {
        state_->SetText(connected ? "*302" : "*303");
        state_->SetBkColor(connected ? 0xFF1F6F4Au : 0xFF3A3F4Cu);
        state_->SetTextColor(connected ? 0xFFB9F5D8u : 0xFFC4C8D2u);
    }
    if (hint_) hint_->SetVisible(!connected);
    // The profile label stays hidden until a change callback has reported a profile
    // (reportedProfile_ starts at -1).
    if (profileInfo_) profileInfo_->SetVisible(connected && reportedProfile_ >= 0);
    NeedUpdate();
}

void DevicePage::BuildPage() {
    // A card in the middle of the page: family, kind, connection state and
    // what the page will offer.
    kit::CDialogBuilder builder;
    // The family name is inserted into the layout markup as it is, while the kind and the other
    // texts are resource keys.
    const std::string family(familyName(family_));
    const std::string xml =
        "<VerticalLayout>"
        "<Control/>"
        "<HorizontalLayout height=\"300\"><Control/>"
        "<VerticalLayout width=\"560\" bkcolor=\"#FF20232B\" borderround=\"14\" "
        "inset=\"36,30,36,30\" childpadding=\"10\""
        " bordercolor=\"#FF2E3340\" bordersize=\"1\">"
        "<Label name=\"page_kind\" text=\"" +
        std::string(KindKey()) +
        "\" resourcetext=\"true\" font=\"2\""
        " textcolor=\"#FF4F8CFF\" height=\"20\"/>"
        "<Label name=\"page_family\" text=\"" +
        family +
        "\" font=\"5\" height=\"44\"/>"
        "<HorizontalLayout height=\"28\" childpadding=\"10\">"
        "<Label name=\"page_state\" text=\"*303\" resourcetext=\"true\" font=\"2\" "
        "autocalcwidth=\"true\""
        " align=\"center\" textpadding=\"14,0,14,0\" borderround=\"14\" bkcolor=\"#FF3A3F4C\"/>"
        "<Label name=\"page_profile\" text=\"\" font=\"2\" textcolor=\"#FF9AA0AE\" "
        "visible=\"false\"/>"
        "</HorizontalLayout>"
        "<Control height=\"8\"/>"
        "<Text text=\"*311\" resourcetext=\"true\" textcolor=\"#FFC4C8D2\" height=\"46\"/>"
        "<Text name=\"page_hint\" text=\"*312\" resourcetext=\"true\" textcolor=\"#FF9AA0AE\" "
        "height=\"40\"/>"
        "<Control/>"
        "</VerticalLayout>"
        "<Control/></HorizontalLayout>"
        "<Control/>"
        "</VerticalLayout>";
    auto content = builder.CreateFromString(xml, this, nullptr, "device page");
    // If the markup does not parse, the page stays empty and the three control pointers stay null,
    // which RefreshDisplay and OnDeviceChanged check for.
    if (!content) return;
    // The added control is the markup's outer VerticalLayout, which is a container, so the
    // controls can be looked up below it.
    auto* root = static_cast<kit::CContainerUI*>(Add(std::move(content)));
    state_ = static_cast<kit::CLabelUI*>(root->FindSubControl("page_state"));
    hint_ = root->FindSubControl("page_hint");
    profileInfo_ = static_cast<kit::CLabelUI*>(root->FindSubControl("page_profile"));
}

}  // namespace shell
