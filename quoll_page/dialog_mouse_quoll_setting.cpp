#include "quoll_page/dialog_mouse_quoll_setting.h"

#include <any>
#include <cstdio>
#include <utility>

#include "key_macro/key_catalogue.h"
#include "key_macro/key_edit_quoll.h"
#include "key_macro/macro_library.h"
#include "key_macro/macro_page_factory.h"
#include "mouse/color_picker.h"
#include "mouse/confirmations.h"
#include "mouse/quoll_write_kind.h"
#include "platform/link_opener.h"
#include "quoll_page/fire_key_edit_quoll.h"
#include "quoll_page/uart_led_edit_quoll.h"
#include "shell/control_lookup.h"
#include "shell/device_api.h"
#include "shell/family_device_ids.h"
#include "shell/localisation.h"
#include "shell/pointer_state.h"
#include "shell/shell_messages.h"
#include "shell/warrning_message.h"

using namespace quoll_page;
using namespace mouse;

namespace {

constexpr std::string_view kFamily = "Quoll";
constexpr std::string_view kLayoutFile = "XML\\MousePage_Quoll.xml";
constexpr std::string_view kWriteNotification = "WRITE_QuollDATA";

// Language keys of what the page tells the user.
namespace notice {
constexpr const char* kFileWrongSize = "*482";
constexpr const char* kFileUnreadable = "*483";
constexpr const char* kImageRefused = "*484";
constexpr const char* kNotOpened = "*485";
constexpr const char* kFileNotWritten = "*486";
constexpr const char* kImageDifferent = "*487";
constexpr const char* kNoReturn = "*489";
constexpr const char* kWriteFailed = "*490";
constexpr const char* kSaveReadFailed = "*491";
constexpr const char* kDefaultFileDamaged = "*493";
}  // namespace notice

const shell::QuollEntryPoints& Api() { return shell::DeviceApi::Instance().quoll(); }

}  // namespace

CDialogMouseQuollSetting::CDialogMouseQuollSetting(kit::WindowHandle owner)
    : CDialogMouseQuollSetting(owner, DesktopServices()) {}

CDialogMouseQuollSetting::CDialogMouseQuollSetting(kit::WindowHandle owner, Services services)
    : DevicePage(shell::DeviceFamily::Quoll, owner),
      services_(std::move(services)),
      context_{QuollModel::Instance(), state_, [this](int kind) { RaiseWrite(kind); },
               [this](kit::ARGB& colour) {
                   return services_.chooseColour && services_.chooseColour(this->owner(), colour);
               }},
      panels_(context_, std::string(kFamily),
              FileActions::Services{
                  services_.dialogs.get(),
                  [this](const std::string& key) {
                      return !services_.confirm ||
                             services_.confirm(this->owner(), shell::Localisation::LookUp(key));
                  },
                  services_.openLink},
              MousePagePanels::Options{{},
                                       std::nullopt,
                                       [this] {
                                           if (stripEditor_) stripEditor_->Refresh();
                                       },
                                       [this] {
                                           if (fireKeys_) fireKeys_->FirstShow();
                                       }}) {
    panels_.buttons().SetCaption(
        [](const KeySlot& slot) { return key_macro::KeyActionCaption(slot.action, QuollModel::Instance()); });
    panels_.buttons().SetEditKey(
        [this](KeySlot& slot) { return services_.editKey && services_.editKey(this->owner(), slot); });
}

CDialogMouseQuollSetting::~CDialogMouseQuollSetting() = default;

// ---- Building ----------------------------------------------------------

void CDialogMouseQuollSetting::BuildPage() {
    kit::CDialogBuilder builder;
    std::unique_ptr<kit::CControlUI> content = builder.Create(kLayoutFile, this, m_manager);
    if (!content) {
        std::fprintf(stderr, "Quoll page: %s\n", builder.GetLastError().c_str());
        DevicePage::BuildPage();
        return;
    }
    kit::CControlUI* root = Add(std::move(content));

    shell::ControlLookup lookup(*root);
    body_ = lookup.Find<kit::CControlUI>("device_Mouse_Quoll_page", "Control");
    panels_.Bind(lookup);

    QuollModel& model = QuollModel::Instance();
    // The layout says whether the mouse has the fire-macro feature: its tab
    // is shown, and its user data "7" gives seven presets.
    if (kit::CButtonUI* fire = panels_.tabs().FireKeysTab()) {
        model.fireMacroFeature = fire->IsVisible();
        if (model.fireMacroFeature) model.sevenPresets = fire->GetUserData() == "7";
    }
    optionFlag_ = model.fireMacroFeature ? 1 : 0;
    lookup.ReportMissing("Quoll page");
    AddConnectionCard();
    BuildRoutes();
    RefreshAll();
}

void CDialogMouseQuollSetting::AddConnectionCard() {
    // Over the greyed page while no mouse answers: why it is grey and what to do.
    kit::CDialogBuilder builder;
    auto card = builder.CreateFromString(
        "<VerticalLayout float=\"true\" pos=\"261,247,0,0\" width=\"500\" height=\"150\""
        " bkcolor=\"#FF20232B\" borderround=\"14\" bordercolor=\"#FF2E3340\" bordersize=\"1\""
        " inset=\"30,26,30,20\" childpadding=\"12\">"
        "<Label name=\"page_state\" text=\"*303\" resourcetext=\"true\" font=\"4\" height=\"30\""
        " align=\"center\" textcolor=\"#FFE6E8EE\"/>"
        "<Text name=\"page_hint\" text=\"*312\" resourcetext=\"true\" textcolor=\"#FF9AA0AE\""
        " align=\"center\" height=\"44\"/>"
        "</VerticalLayout>",
        nullptr, m_manager, "connection card");
    if (!card) return;
    connectionCard_ = Add(std::move(card));
    if (auto* card = dynamic_cast<kit::CContainerUI*>(connectionCard_))
        connectionState_ = dynamic_cast<kit::CLabelUI*>(card->FindSubControl("page_state"));
}

void CDialogMouseQuollSetting::BuildRoutes() {
    using kit::TNotifyUI;
    panels_.AddRoutes(router_);
    router_.Add(shell::connectErrorNotification(shell::DeviceFamily::Quoll), "",
                [this](TNotifyUI&, int) {
                    MarkDisconnected();
                    RefreshAll();
                });
    router_.Add(shell::readNotification(shell::DeviceFamily::Quoll), "", [this](TNotifyUI&, int) {
        DrainInbox();
        MarkConnected();
        RefreshAll();
    });
    router_.Add(shell::kNotifyUpdateProfile, "", [this](TNotifyUI&, int) {
        if (IsConnected() && m_manager && m_manager->GetRoot()) m_manager->GetRoot()->NeedUpdate();
    });
    router_.Add(shell::kNotifyChangeLanguage, "", [this](TNotifyUI&, int) {
        if (!IsConnected()) return;
        panels_.tabs().ResetTabLabels();
        RefreshKeyLabels();
    });
}

std::unique_ptr<kit::CControlUI> CDialogMouseQuollSetting::CreateControl(
    std::string_view className) {
    // Class names compare without regard to case. The layout chooses the
    // macro view by the macro page it names.
    if (auto page = key_macro::CreateMacroPage(className, kFamily, key_macro::MacroServices(services_))) {
        QuollModel::Instance().macroViewMode = key_macro::MacroLibrary::Instance().IsFolderView() ? 1 : 0;
        macroPage_ = page.get();
        return page;
    }
    if (kit::EqualsNoCase(className, "FireMacroSettingPage_Quoll")) {
        auto fire = std::make_unique<FireKeyEdit_Quoll>(context_);
        fireKeys_ = fire.get();
        return fire;
    }
    if (kit::EqualsNoCase(className, "UartLedSettingPage_Quoll")) {
        auto strip = std::make_unique<UartLedEdit_Quoll>(context_);
        stripEditor_ = strip.get();
        panels_.SetStripEditorPresent(true);
        return strip;
    }
    return nullptr;
}

// ---- Showing -----------------------------------------------------------

void CDialogMouseQuollSetting::SetPageEnabled(bool enabled) {
    if (body_) body_->SetEnabled(enabled);
}

void CDialogMouseQuollSetting::RefreshAll() {
    shownConnected_ = IsConnected();
    if (connectionCard_) connectionCard_->SetVisible(!IsConnected());
    if (connectionState_) connectionState_->SetText(IsConnected() ? "*302" : "*303");
    if (!IsConnected()) {
        SetPageEnabled(false);
        return;
    }
    SetPageEnabled(true);
    panels_.RefreshAll();
}

void CDialogMouseQuollSetting::RefreshKeyLabels() { panels_.RefreshKeyLabels(); }

std::string CDialogMouseQuollSetting::DefaultFilePath(int number) const {
    const std::string& folder = services_.defaultFileFolder;
    return QuollImageTransfer::DefaultFilePath(number, folder.empty() ? folder : folder + "/");
}

void CDialogMouseQuollSetting::RefreshDisplay() {
    // A finished write only gives the page back; a read or a change of the
    // connection shows everything again.
    if (DrainInbox() || IsConnected() != shownConnected_) RefreshAll();
}

void CDialogMouseQuollSetting::OnDeviceChanged(int profile, int level) {
    DevicePage::OnDeviceChanged(profile, level);
    if (IsConnected()) panels_.FollowDevice(profile, level);
}

void CDialogMouseQuollSetting::Notify(kit::TNotifyUI& msg) { router_.Dispatch(msg); }

// ---- Requests ----------------------------------------------------------

namespace {

std::string WriteSetting(const QuollWriteRequest& request) {
    // Requests for the same setting with the same edited values replace each
    // other while they wait; everything else is sent in turn.
    const std::string fields = " " + std::to_string(request.editedFields);
    switch (request.kind) {
        case WRITE_PROFILE:
        case WRITE_REPORT_RATE:
        case WRITE_STRIP_SOUND:
        case WRITE_LED_POWER:
            return std::to_string(request.kind);
        case WRITE_LIGHTING:
            return std::to_string(request.kind) + fields;
        case WRITE_DPI:
            return "dpi " + std::to_string(request.dpiLevelBeingWritten) + fields;
        case WRITE_STRIP_COLOUR:
            return "strip " + std::to_string(request.stripIndex);
        default:
            // Keys go to the profile current at the edit; rapid fire rewrites
            // key slots; files are never folded.
            return {};
    }
}

}  // namespace

shell::PendingWrite CDialogMouseQuollSetting::TakeWrite(int kind) {
    Work work;
    QuollWriteRequest& request = work.request;
    request.kind = kind;
    request.dpiLevelBeingWritten = state_.dpiLevelBeingWritten;
    request.keySlotBeingWritten = state_.keySlotBeingWritten;
    request.stripIndex = state_.stripEffectBeingWritten;
    request.editedFields = std::exchange(state_.editedFields, 0u);
    if (kind >= WRITE_FIRE_KEY_1 && kind <= WRITE_FIRE_KEY_3) {
        request.rapidFireEntry = kind - WRITE_FIRE_KEY_1;
        request.rapidFireSlots = panels_.ApplyRapidFireEdit(request.rapidFireEntry);
    }
    if (const int file = DefaultFileOfKind(kind)) {
        state_.filePath = DefaultFilePath(file);
        // A reset gives the pointer its defaults too.
        shell::PointerState::Instance().RestoreDefaults();
        panels_.pointer().Refresh();
    }
    work.filePath = state_.filePath;
    work.model = QuollModel::Instance();
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(shell::DeviceFamily::Quoll);
    work.vid = ids.vid;
    work.pid = ids.pid;
    std::string setting = WriteSetting(request);
    return shell::PendingWrite{kind, std::move(setting), std::move(work)};
}

void CDialogMouseQuollSetting::BeginWrite(shell::PendingWrite& write) {
    SetPageEnabled(false);
    work_ = WorkOf<Work>(write);
}

void CDialogMouseQuollSetting::PrepareRead() {
    work_.model = QuollModel::Instance();
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(shell::DeviceFamily::Quoll);
    work_.vid = ids.vid;
    work_.pid = ids.pid;
}

// ---- Worker side -------------------------------------------------------

int CDialogMouseQuollSetting::Open() {
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(shell::DeviceFamily::Quoll);
    return QuollSync(Api()).Open(ids.vid, ids.pid, optionFlag_.load());
}

int CDialogMouseQuollSetting::ReadWhole() {
    QuollModel model = work_.model;
    const int result = QuollSync(Api()).ReadAll(model, state_.keyCount);
    if (result == 0) Stash([&](Inbox& inbox) { inbox.model = std::move(model); });
    return result;
}

void CDialogMouseQuollSetting::RegisterCallbacks() {
    shell::callEntry(Api().Device_SetCallBack_Quoll,
                     &DevicePage::ChangeCallback<shell::DeviceFamily::Quoll>, CallbackUserValue());
}

shell::ConfigurationRepair::Outcome CDialogMouseQuollSetting::RepairConfiguration() {
    using Outcome = shell::ConfigurationRepair::Outcome;
    // The mouse cannot work from what it stores: it gets default settings 1,
    // and restarts; its arrival then reads it.
    switch (Transfer().WriteFile(DefaultFilePath(1), true)) {
        case ImageTransferResult::Done:
            Stash([](Inbox& inbox) { inbox.restorePointerDefaults = true; });
            return Outcome::Written;
        case ImageTransferResult::FileUnreadable:
        case ImageTransferResult::FileWrongSize:
        case ImageTransferResult::FileDamaged:
            return Outcome::FileDamaged;
        default:
            return Outcome::Failed;
    }
}

void CDialogMouseQuollSetting::TellUser(const char* key) {
    Stash([key](Inbox& inbox) { inbox.notices.push_back(key); });
}

QuollImageTransfer CDialogMouseQuollSetting::Transfer() const {
    return QuollImageTransfer(Api(), work_.vid, work_.pid, optionFlag_.load());
}

void CDialogMouseQuollSetting::Write(int kind) {
    // Only a connected page edits; a request from elsewhere has no mouse to go to.
    if (!IsConnected()) {
        Post([](Inbox& inbox) { inbox.writeDone = true; });
        return;
    }
    const QuollWriteRequest& request = work_.request;
    bool ok = true;
    bool sent = true;  // something reached the mouse (a restart follows a reset kind)
    expectedImage_.reset();
    doneAfterRestart_ = nullptr;
    if (kind == WRITE_SAVE_FILE) {
        const ImageTransferResult result = Transfer().SaveToFile(work_.filePath);
        ReportTransfer(result, kind);
        if (result == ImageTransferResult::Done)
            Stash([](Inbox& inbox) { inbox.confirmations.push_back(mouse::confirmation::kSaved); });
    } else if (kind == WRITE_IMPORT_FILE || DefaultFileOfKind(kind) != 0) {
        ConfigImage image{};
        const ImageTransferResult result =
            Transfer().WriteFile(work_.filePath, kind != WRITE_IMPORT_FILE, &image);
        ReportTransfer(result, kind);
        if (result == ImageTransferResult::Done) {
            expectedImage_ = image;
            doneAfterRestart_ =
                kind == WRITE_IMPORT_FILE ? mouse::confirmation::kLoaded : mouse::confirmation::kRestored;
        }
        sent = result == ImageTransferResult::Done || result == ImageTransferResult::DeviceRefused;
    } else {
        ok = QuollSync(Api()).Write(request, work_.model);
    }

    if (IsResetKind(kind) && sent) {
        resetPending_ = true;
        rateChanged_ = kind == WRITE_REPORT_RATE;
        // Runs the callback before it returns: the write ends after its read.
        shell::callEntry(Api().Device_SetResetCallBack_Quoll, &ResetCallback,
                         static_cast<void*>(this));
        return;
    }
    Post([&](Inbox& inbox) {
        inbox.writeDone = true;
        if (!ok) inbox.notices.push_back(notice::kWriteFailed);
    });
}

void CDialogMouseQuollSetting::ReportTransfer(ImageTransferResult result, int kind) {
    const char* key = nullptr;
    switch (result) {
        case ImageTransferResult::Done:
            return;
        case ImageTransferResult::FileUnreadable:
            key = notice::kFileUnreadable;
            break;
        case ImageTransferResult::FileWrongSize:
            key = notice::kFileWrongSize;
            break;
        case ImageTransferResult::FileDamaged:
            key = notice::kDefaultFileDamaged;
            break;
        case ImageTransferResult::DeviceNotOpened:
            key = notice::kNotOpened;
            break;
        case ImageTransferResult::DeviceRefused:
            key = kind == WRITE_SAVE_FILE ? notice::kSaveReadFailed : notice::kImageRefused;
            break;
        case ImageTransferResult::FileNotWritten:
            key = notice::kFileNotWritten;
            break;
        case ImageTransferResult::Different:
            key = notice::kImageDifferent;
            break;
    }
    Stash([&](Inbox& inbox) { inbox.notices.push_back(key); });
}

void CDialogMouseQuollSetting::ResetCallback(int* failed, void* user) {
    static_cast<CDialogMouseQuollSetting*>(user)->OnReset(failed && *failed != 0);
}

void CDialogMouseQuollSetting::OnReset(bool failed) {
    // Cleared whatever happened: a mouse that never came back must be read
    // again when it is plugged in.
    resetPending_ = false;
    const char* done = std::exchange(doneAfterRestart_, nullptr);
    if (failed) {
        MarkDisconnected();
        Post([](Inbox& inbox) {
            inbox.disconnected = true;
            inbox.notices.push_back(notice::kNoReturn);
        });
        return;
    }
    if (rateChanged_) {
        rateChanged_ = false;
        int rate = work_.model.reportRate;
        QuollSync(Api()).ReadReportRate(rate);
        Post([rate](Inbox& inbox) {
            inbox.reportRate = rate;
            inbox.writeDone = true;
        });
        return;
    }
    if (expectedImage_) {
        int at = -1;
        if (Transfer().Verify(*expectedImage_, &at) == ImageTransferResult::Different) {
            Post([](Inbox& inbox) { inbox.notices.push_back(notice::kImageDifferent); });
            done = nullptr;
        }
        expectedImage_.reset();
    }
    if (done) Stash([done](Inbox& inbox) { inbox.confirmations.push_back(done); });
    ReadAndPublish();
}

bool CDialogMouseQuollSetting::ReadAndPublish() {
    if (Open() != 0) {
        MarkDisconnected();
        Post([](Inbox& inbox) { inbox.disconnected = true; });
        return false;
    }
    const int read = ReadWhole();
    if (read == QUOLL_E_UNEXPECTED) OnDamagedRead();
    if (read != 0) {
        MarkDisconnected();
        Post([](Inbox& inbox) { inbox.disconnected = true; });
        return false;
    }
    OnSoundRead();
    RegisterCallbacks();
    MarkConnected();
    Post([](Inbox&) {});
    return true;
}

void CDialogMouseQuollSetting::Stash(const std::function<void(Inbox&)>& fill) {
    std::lock_guard lock(inboxMutex_);
    fill(inbox_);
}

void CDialogMouseQuollSetting::Post(const std::function<void(Inbox&)>& fill) {
    Stash(fill);
    kit::PostMessage(owner(), shell::kMsgPageRefresh, static_cast<kit::WPARAM>(family()));
}

// ---- Back on the user-interface thread ----------------------------------

bool CDialogMouseQuollSetting::DrainInbox() {
    Inbox inbox;
    {
        std::lock_guard lock(inboxMutex_);
        inbox = std::move(inbox_);
        inbox_ = Inbox{};
    }
    QuollModel& model = QuollModel::Instance();
    if (inbox.model) {
        // What the page knows of itself is not the mouse's to replace.
        const bool fireFeature = model.fireMacroFeature, sevenPresets = model.sevenPresets,
                   keepLeft = model.keepLeft;
        const int viewMode = model.macroViewMode;
        const std::uint8_t fireValue = model.fireMacroValue;
        model = std::move(*inbox.model);
        model.fireMacroFeature = fireFeature;
        model.sevenPresets = sevenPresets;
        model.keepLeft = keepLeft;
        model.macroViewMode = viewMode;
        model.fireMacroValue = fireValue;
        // New records: the fire-key section reads its controls again when shown.
        if (fireKeys_) fireKeys_->ForgetPreset();
    }
    if (inbox.reportRate) {
        model.reportRate = *inbox.reportRate;
        panels_.reportRate().Refresh();
    }
    if (inbox.restorePointerDefaults) {
        shell::PointerState::Instance().RestoreDefaults();
        panels_.pointer().Refresh();
    }
    if (inbox.writeDone) SetPageEnabled(IsConnected());
    for (const std::string& key : inbox.notices) Notice(key);
    if (services_.toast)
        for (const std::string& key : inbox.confirmations) services_.toast(owner(), shell::Localisation::LookUp(key));
    return inbox.model.has_value() || inbox.disconnected;
}

void CDialogMouseQuollSetting::Notice(const std::string& key) {
    if (services_.inform) services_.inform(owner(), shell::Localisation::LookUp(key));
}
