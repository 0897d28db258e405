/*
 * Runs the shared page for both mirror families. It builds the controls from the family's layout,
 * routes notifications, and turns edits into queued write requests. Opens, reads, imports, saves
 * and writes run on the worker. An edit goes from the panels through the context's write callback
 * into TakeWrite, which copies the program-wide model and the request into a PendingWrite.
 * BeginWrite installs that as work_, and Write carries it out. Worker results pass through inbox_
 * and are applied by TakeNews. RefreshAll then redraws the panels, or, when disconnected, shows
 * the connection card and disables the body.
 */
#include "families/mirror_mouse_page.h"

#include <algorithm>
#include <any>
#include <cstdio>
#include <utility>

#include "families/mirror_key_edit.h"
#include "families/mirror_write_code.h"
#include "families/page_notices.h"
#include "mouse/confirmations.h"
#include "key_macro/key_catalogue.h"
#include "key_macro/macro_page_factory.h"
#include "mouse/image_file_check.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "shell/family_device_ids.h"
#include "shell/localisation.h"
#include "shell/pointer_state.h"
#include "shell/shell_messages.h"

namespace families {

using mouse::KeySlot;

namespace {

using namespace notice;


}  // namespace

MirrorMousePage::Services MirrorMousePage::DesktopServices(shell::DeviceFamily family,
                                                           const mouse::MouseEntryPoints& api) {
    // The Quoll page's dialogs; its key assignment dialog on this family's mouse.
    Services services;
    // The Quoll page's desktop services are copied into the base part first; only editKey is then
    // replaced.
    static_cast<key_macro::MousePageServices&>(services) =
        key_macro::DesktopMousePageServices();
    // The lambda looks up MirrorModel::Of at each call, so the dialog always edits the family's
    // program-wide instance.
    services.editKey = [family, api](kit::WindowHandle owner, KeySlot& slot) {
        return EditMirrorKey(owner, slot, MirrorModel::Of(family), api);
    };
    return services;
}

MirrorMousePage::MirrorMousePage(kit::WindowHandle owner, MirrorFamily family,
                                 std::unique_ptr<MirrorSync> sync, Services services)
    : DevicePage(family.family, owner),
      family_(std::move(family)),
      sync_(std::move(sync)),
      services_(std::move(services)),
      model_(MirrorModel::Of(family_.family)),
      context_{model_, state_, [this](int code) { RaiseWrite(code); },
               [this](kit::ARGB& colour) {
                   // Without a colour chooser, picking a colour reports false.
                   return services_.chooseColour && services_.chooseColour(this->owner(), colour);
               }},
      panels_(context_, family_.suffix,
              mouse::FileActions::Services{
                  services_.dialogs.get(),
                  [this](const std::string& key) {
                      // With no confirm service, every file action goes ahead without asking.
                      return !services_.confirm ||
                             services_.confirm(this->owner(), shell::Localisation::LookUp(key));
                  },
                  services_.openLink},
              mouse::MousePagePanels::Options{family_.lightingModeStems, family_.resets, {},
                                                   [this] {
                                                       // Runs when the fire-macro section first shows, if
                                                       // the layout created one.
                                                       if (fire_) fire_->FirstShow();
                                                   }}),
      work_{MirrorModel(model_.ProfileCount()), {}, {}} {
    panels_.buttons().SetCaption(
        [this](const KeySlot& slot) { return key_macro::KeyActionCaption(slot.action, model_); });
    panels_.buttons().SetEditKey(
        [this](KeySlot& slot) { return services_.editKey && services_.editKey(this->owner(), slot); });
}

MirrorMousePage::~MirrorMousePage() = default;

std::string MirrorMousePage::DefaultFilePath(int number) const {
    const std::string folder = services_.defaultFileFolder.empty()
                                   ? platform::AppFolders::programFolder()
                                   : services_.defaultFileFolder + "/";
    // An empty folder setting uses the program folder, joined with no separator added; a custom
    // folder gets "/" added. For example, stem RHMZTarselBData_Cfg with number 2 gives
    // <folder>RHMZTarselBData_Cfg2.bin.
    return folder + family_.defaultFileStem +
           std::to_string(number) + ".bin";
}

// ---- Building ----------------------------------------------------------

void MirrorMousePage::BuildPage() {
    kit::CDialogBuilder builder;
    std::unique_ptr<kit::CControlUI> content = builder.Create(family_.layoutFile, this, m_manager);
    // If the layout cannot be built, the error goes to stderr and the base page is built instead.
    // No panels are bound and no routes are added.
    if (!content) {
        std::fprintf(stderr, "%s page: %s\n", family_.suffix.c_str(),
                     builder.GetLastError().c_str());
        DevicePage::BuildPage();
        return;
    }
    kit::CControlUI* root = Add(std::move(content));
    shell::ControlLookup lookup(*root);
    body_ = lookup.Find<kit::CControlUI>("device_Mouse_" + family_.suffix + "_page", "Control");
    card_ = lookup.Find<kit::CControlUI>("connection_card_" + family_.suffix, "Control");
    panels_.Bind(lookup);
    // The extras bind after the shared panels, and ReportMissing comes after both, so one report
    // covers every lookup.
    BindExtras(lookup);
    lookup.ReportMissing(family_.suffix + " page");
    BuildRoutes();
    RefreshAll();
}

std::unique_ptr<kit::CControlUI> MirrorMousePage::CreateControl(std::string_view className) {
    // The macro section is tried first. fire_ keeps only a plain pointer, because the returned
    // unique_ptr gives the control to the caller.
    if (auto macros = CreateMacroSection(className)) return macros;
    if (auto fire = CreateMirrorFireSection(className, FireHooks())) {
        fire_ = fire.get();
        return fire;
    }
    return nullptr;
}

std::unique_ptr<kit::CControlUI> MirrorMousePage::CreateMacroSection(std::string_view className) {
    return key_macro::CreateMacroPage(className, family_.suffix,
                                      key_macro::MacroServices(services_));
}

MirrorFireHooks MirrorMousePage::FireHooks() {
    // Records are queued without duplicates. For example, sending {1} and then {1,2} before a
    // request is taken leaves {1,2}. Each call raises a fire-macro write.
    return MirrorFireHooks{&context_, family_.suffix, sync_->FireMacroCount(), [this](std::vector<int> records) {
                               for (const int record : records)
                                   if (std::find(fireRecordsToSend_.begin(), fireRecordsToSend_.end(),
                                                 record) == fireRecordsToSend_.end())
                                       fireRecordsToSend_.push_back(record);
                               RaiseWrite(kWriteFireMacro);
                           }};
}

void MirrorMousePage::BuildRoutes() {
    using kit::TNotifyUI;
    panels_.AddRoutes(router_);
    AddExtraRoutes(router_);
    router_.Add(shell::connectErrorNotification(family()), "", [this](TNotifyUI&, int) {
        // A connect error marks the page disconnected before the refresh, so the card is shown.
        MarkDisconnected();
        RefreshAll();
    });
    router_.Add(shell::readNotification(family()), "", [this](TNotifyUI&, int) {
        // The worker's news is taken before the page is marked connected, so the refresh draws the
        // newly read model.
        TakeNews();
        MarkConnected();
        RefreshAll();
    });
    router_.Add(shell::kNotifyChangeLanguage, "", [this](TNotifyUI&, int) {
        // Labels are redone only while connected, since a disconnected page shows only the card.
        if (!IsConnected()) return;
        panels_.tabs().ResetTabLabels();
        panels_.RefreshKeyLabels();
    });
}

// ---- Showing -----------------------------------------------------------

void MirrorMousePage::SetPageEnabled(bool enabled) {
    if (body_) body_->SetEnabled(enabled);
}

void MirrorMousePage::RefreshAll() {
    // shownConnected_ records what was last drawn, so RefreshDisplay can notice when the
    // connection changes.
    shownConnected_ = IsConnected();
    if (card_) card_->SetVisible(!shownConnected_);
    SetPageEnabled(shownConnected_);
    if (!shownConnected_) return;
    panels_.RefreshAll();
    RefreshExtras();
}

void MirrorMousePage::RefreshDisplay() {
    // A full refresh runs only when new news arrived or the connection differs from what is drawn.
    if (TakeNews() || IsConnected() != shownConnected_) RefreshAll();
}

void MirrorMousePage::OnDeviceChanged(int profile, int level) {
    DevicePage::OnDeviceChanged(profile, level);
    // The panels follow the mouse's profile and level only while connected.
    if (IsConnected()) panels_.FollowDevice(profile, level);
}

void MirrorMousePage::Notify(kit::TNotifyUI& msg) { router_.Dispatch(msg); }

// ---- Requests ----------------------------------------------------------

namespace {

std::string WriteSetting(const MirrorWriteRequest& request) {
    // Requests for the same setting with the same edited values replace each
    // other while they wait; everything else is sent in turn.
    const std::string fields = " " + std::to_string(request.editedFields);
    switch (request.code) {
        case kWriteKeyMode:
        case kWriteReportRate:
        case kWriteRandomTime:
            return std::to_string(request.code);
        case kWriteLighting:
        case kWriteComboKeys:
            return std::to_string(request.code) + fields;
        case kWriteDpi:
            // DPI requests are keyed by level as well. For example, level 2 with fields 5 gives
            // "dpi 2 5".
            return "dpi " + std::to_string(request.dpiLevelBeingWritten) + fields;
        case kWriteFireMacro: {
            std::string setting = "fire macros";
            // Records 0 and 2, for example, give "fire macros 0 2", so a different set of records
            // is a different setting.
            for (const int record : request.fireMacroRecords) setting += " " + std::to_string(record);
            return setting;
        }
        default:
            // Every other code gets an empty key.
            return {};
    }
}

}  // namespace

shell::PendingWrite MirrorMousePage::TakeWrite(int code) {
    MirrorWriteRequest request;
    request.code = code;
    request.dpiLevelBeingWritten = state_.dpiLevelBeingWritten;
    request.keySlotBeingWritten = state_.keySlotBeingWritten;
    // editedFields is moved into the request and reset to zero, so the next edit starts a fresh
    // set.
    request.editedFields = std::exchange(state_.editedFields, 0u);
    if (code >= kWriteFireKey1 && code <= kWriteFireKey3) {
        // Fire-key codes map to entries 0..2 by their offset from kWriteFireKey1.
        request.rapidFireEntry = code - kWriteFireKey1;
        request.rapidFireSlots = panels_.ApplyRapidFireEdit(request.rapidFireEntry);
    }
    // The queued fire records move into the request, and the queue is left empty.
    if (code == kWriteFireMacro) request.fireMacroRecords = std::exchange(fireRecordsToSend_, {});
    std::string filePath = state_.filePath;
    // A non-zero default file replaces the state's file path. The pointer reset happens here on
    // the user-interface thread, when the request is taken, not later when the worker writes.
    if (const int file = DefaultFileOf(code)) {
        filePath = DefaultFilePath(file);
        // A restore gives the pointer its defaults and forgets the marked rate.
        shell::PointerState::Instance().RestoreDefaults();
        panels_.pointer().Refresh();
        panels_.reportRate().Mark(-1, 0);
    }
    std::string setting = WriteSetting(request);
    // Work holds its own MirrorModel built from model_, so the worker writes the values as they
    // stood at this edit.
    return shell::PendingWrite{code, std::move(setting), Work{model_, std::move(request), std::move(filePath)}};
}

void MirrorMousePage::BeginWrite(shell::PendingWrite& write) {
    // Fire-macro edits are sent as they are typed: the section keeps the focus.
    if (write.code != kWriteFireMacro) SetPageEnabled(false);
    // From here the worker uses this request's model, request and path.
    work_ = WorkOf<Work>(write);
}

// The read's snapshot is taken on the user-interface thread. The worker then reads into a copy of
// it.
void MirrorMousePage::PrepareRead() { work_.model = model_; }

// ---- Worker side -------------------------------------------------------

int MirrorMousePage::Open() {
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(family());
    // Vendor and product ids come from the family's entry; the last argument is always 0.
    return sync_->Open(ids.vid, ids.pid, 0);
}

int MirrorMousePage::ReadWhole() {
    // Only a full success (0) hands the model over, so a failed read leaves the shown model as it
    // was.
    MirrorModel model = work_.model;
    const int result = sync_->ReadAll(model, state_.keyCount);
    if (result == 0) Hand([&](News& news) { news.model = std::move(model); }, false);
    return result;
}

void MirrorMousePage::RegisterCallbacks() {
    // The change callback is a template instance per family; any family other than Vimbra uses the
    // Tarsel instance.
    const auto callback = family() == shell::DeviceFamily::Vimbra
                              ? &DevicePage::ChangeCallback<shell::DeviceFamily::Vimbra>
                              : &DevicePage::ChangeCallback<shell::DeviceFamily::Tarsel>;
    sync_->RegisterChangeCallback(callback, CallbackUserValue());
}

shell::ConfigurationRepair::Outcome MirrorMousePage::RepairConfiguration() {
    // The mouse cannot work from what it stores: it gets default settings 1
    // and is read again when it comes back.
    const char* failed = WriteFileToMouse(DefaultFilePath(1), true);
    // The pointer reset is flagged in the news rather than done here, because this runs on the
    // worker.
    if (!failed) Hand([](News& news) { news.pointerDefaults = true; }, false);
    return RepairOutcome(failed);
}

void MirrorMousePage::TellUser(const char* key) {
    // The key is queued as a notice and is not posted, so it waits for the next posted hand-off.
    Hand([key](News& news) { news.notices.push_back(key); }, false);
}

const char* MirrorMousePage::WriteFileToMouse(const std::string& path, bool defaultFile) {
    bool tooLarge = false;
    // The read is capped at kMirrorImageSize. tooLarge tells an oversized file apart from an
    // unreadable one.
    const auto bytes = platform::ReadSmallFile(path, kMirrorImageSize, &tooLarge);
    if (!bytes) return tooLarge ? kFileWrongSize : kFileUnreadable;
    // A shorter file would leave the rest of the image as zeros: refused.
    if (bytes->size() != kMirrorImageSize) return kFileWrongSize;
    // A damaged default file would leave the mouse damaged, to be written
    // again after every restart.
    if (defaultFile && mouse::CheckImageFile(*bytes) != mouse::ImageFileCheck::Sound)
        return kDefaultFileDamaged;
    MirrorImage image{};
    std::copy(bytes->begin(), bytes->end(), image.begin());
    // The mouse is opened only after the file has passed every check.
    if (Open() != 0) return kNotOpened;
    // The library checks the blocks of the mouse's own layout too.
    return sync_->WriteImage(image) ? nullptr : kImageRefused;
}

const char* MirrorMousePage::SaveMouseToFile(const std::string& path) {
    if (Open() != 0) return kNotOpened;
    MirrorImage image{};
    if (!sync_->SaveImage(image)) return kSaveReadFailed;
    std::string why;
    // The image is written atomically; the reason text in why is discarded, and only the key is
    // returned.
    return platform::WriteFileAtomically(path, image, why) ? nullptr : kFileNotWritten;
}

void MirrorMousePage::Write(int code) {
    // Only a connected page edits; a request from elsewhere has no mouse to go to.
    if (!IsConnected()) {
        // writeDone is posted even with no mouse, so the user-interface side still ends the write.
        Hand([](News& news) { news.writeDone = true; }, true);
        return;
    }
    const char* failed = nullptr;
    const char* done = nullptr;
    if (code == kWriteSaveFile) {
        failed = SaveMouseToFile(work_.filePath);
        done = mouse::confirmation::kSaved;
    } else if (code == kWriteImportFile || DefaultFileOf(code) != 0) {
        // Imports and default files both write a file image, but only a default file gets the
        // damage check.
        failed = WriteFileToMouse(work_.filePath, code != kWriteImportFile);
        done = code == kWriteImportFile ? mouse::confirmation::kLoaded : mouse::confirmation::kRestored;
    } else if (!sync_->Write(work_.request, work_.model)) {
        failed = kWriteFailed;
    }
    if (failed) Hand([&](News& news) { news.notices.push_back(failed); }, false);
    else if (done) Hand([&](News& news) { news.confirmations.push_back(done); }, false);

    // The mouse restarts with what it was given: the page shows what it holds
    // once read again (connected or not, the read posts its own refresh).
    if (ReadsAgainAfter(code) && !failed) {
        ConnectAndRead();
        // A successful read-again returns without handing writeDone. A failed write always falls
        // through to the hand-off below.
        return;
    }
    Hand([](News& news) { news.writeDone = true; }, true);
}

void MirrorMousePage::Hand(const std::function<void(News&)>& fill, bool post) {
    // The inbox is told the owner window and family so a posted hand-off reaches this page.
    inbox_.Hand(fill, post, owner(), family());
}

// ---- Back on the user-interface thread ----------------------------------

bool MirrorMousePage::TakeNews() {
    // TakeInto merges the news into model_, and is given callbacks that re-enable the page and
    // show messages through the inform and toast services when they are set.
    const News news = inbox_.TakeInto(
        model_, [this] { SetPageEnabled(IsConnected()); },
        [this](const std::string& text) {
            if (services_.inform) services_.inform(owner(), text);
        },
        [this](const std::string& text) {
            if (services_.toast) services_.toast(owner(), text);
        });
    // New records: the fire-macro section reads its controls again when shown.
    if (news.model && fire_) fire_->ForgetPreset();
    // pointerDefaults comes from a repair on the worker; the pointer is reset here, on the
    // user-interface thread.
    if (news.pointerDefaults) {
        shell::PointerState::Instance().RestoreDefaults();
        panels_.pointer().Refresh();
    }
    // Only a newly read model counts as news that needs a full refresh.
    return news.model.has_value();
}

}  // namespace families
