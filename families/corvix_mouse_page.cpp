/*
 * Drives a Corvix mouse page. Edits from the shared mouse panels, the fire section and the
 * settings panel land in `model_` and are staged in the library at once. `committed_` keeps what
 * the mouse last held, and a change counts as pending while the two differ. A write request is
 * packed into a `Work` snapshot on the user-interface thread. The worker runs it (commit, save,
 * import or default file), and its results travel back as `News` through `inbox_`. `TakeNews`
 * merges them into the model on the user-interface thread. In driver mode the LED/DPI word is
 * loaded from a small file at start and stored again after each successful commit or image write.
 */
#include "families/corvix_mouse_page.h"

#include <algorithm>
#include <any>
#include <cstdio>
#include <filesystem>

#include "families/corvix_image_check.h"
#include "families/corvix_key_assignment.h"
#include "families/corvix_key_edit.h"
#include "families/page_notices.h"
#include "mouse/confirmations.h"
#include "key_macro/macro_page_factory.h"
#include "mouse/quoll_write_kind.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "shell/family_device_ids.h"
#include "shell/localisation.h"
#include "shell/shell_messages.h"

namespace families {

using Group = CorvixLink::Group;
using mouse::KeySlot;

namespace {

using namespace notice;

// Name of the driver mode's four-byte word file, placed in `dataFolder` or else the user's
// configuration folder.
constexpr const char* kLedDpiFileName = "DriverTempCPIAndLedData.bin";

constexpr int kDpiSliderUnit = 100;  // one slider step in DPI
// With a unit of 100, the slider spans 0 to 16000 DPI in 161 positions.
constexpr int kDpiSliderSteps = 160;

// The figure each DPI slider step stands for.
std::vector<std::string> DpiFigures() {
    std::vector<std::string> figures;
    // The bound is inclusive, so there are kDpiSliderSteps + 1 labels. For example, step 32 gives
    // "3200".
    for (int step = 0; step <= kDpiSliderSteps; ++step) figures.push_back(std::to_string(step * kDpiSliderUnit));
    return figures;
}

}  // namespace

CorvixMousePage::Services CorvixMousePage::DesktopServices() {
    Services services;
    // Only the shared base part is filled, so `dataFolder` stays empty and the word file goes to
    // the configuration folder.
    static_cast<key_macro::MousePageServices&>(services) = key_macro::DesktopMousePageServices();
    // The Quoll page's key dialog works on the Quoll mouse: the page runs
    // its own over the Corvix tables.
    services.editKey = nullptr;
    return services;
}

CorvixMousePage::CorvixMousePage(kit::WindowHandle owner, CorvixFamily family,
                                 std::unique_ptr<CorvixLink> link, Services services)
    : DevicePage(family.family, owner),
      family_(std::move(family)),
      link_(std::move(link)),
      services_(std::move(services)),
      context_{view_, state_, [this](int kind) { OnPanelEdit(kind); },
               [this](kit::ARGB& colour) {
                   // Without a colour chooser service the choice reports false and the colour is
                   // left as it was.
                   return services_.chooseColour && services_.chooseColour(this->owner(), colour);
               }},
      fileContext_{view_, state_, [this](int code) { RaiseWrite(code); }, {}},
      tabs_(context_, family_.suffix,
            mouse::SectionTabs::Actions{[this] { RefreshKeys(); }, {},
                                             [this] {
                                                 // The fire section exists only if CreateControl
                                                 // built one, so it may still be null here.
                                                 if (fireSection_) fireSection_->FirstShow();
                                             }}),
      buttons_(context_, family_.suffix),
      dpi_(context_, family_.suffix),
      pointer_(family_.suffix),
      files_(fileContext_, family_.suffix,
             mouse::FileActions::Services{
                 services_.dialogs.get(),
                 [this](const std::string& key) {
                     // Without a confirm service every question counts as answered yes.
                     return !services_.confirm || services_.confirm(this->owner(), shell::Localisation::LookUp(key));
                 },
                 services_.openLink},
             mouse::FileActions::ResetButtons{"reset_data_" + family_.suffix + "_%d",
                                                   {kCorvixDefault1, kCorvixDefault2, kCorvixDefault3}},
             mouse::FileActions::FileCodes{kCorvixSaveFile, kCorvixImportFile}),
      settings_(model_, family_.suffix, family_.driverMode,
                CorvixSettingsPanel::Hooks{[this](Group group) { Stage(group); },
                                           [this] { RaiseWrite(kCorvixCommit); }}) {
    // The saved word is loaded before the `committed_` snapshot below, so it does not count as an
    // unapplied edit.
    if (family_.driverMode) LoadLedDpiWord();
    // Starting point for HasUnappliedEdits: model and mouse are taken to agree.
    committed_ = model_;
    buttons_.SetCaption([this](const KeySlot& slot) { return CaptionOf(slot); });
    buttons_.SetEditKey([this](KeySlot& slot) { return EditKey(slot); });
    // Fills `view_` before the page is built, so the panels find their tables ready when they
    // bind.
    ShowModelInView();
}

CorvixMousePage::~CorvixMousePage() = default;

std::string CorvixMousePage::DefaultFilePath(int number) const {
    // An empty `defaultFileFolder` uses the program folder. For number 2 the path is folder + stem
    // + "2.bin".
    const std::string folder = services_.defaultFileFolder.empty() ? platform::AppFolders::programFolder()
                                                                    : services_.defaultFileFolder + "/";
    return folder + family_.defaultFileStem + std::to_string(number) + ".bin";
}

std::string CorvixMousePage::LedDpiFilePath() const {
    if (!services_.dataFolder.empty()) return services_.dataFolder + "/" + kLedDpiFileName;
    // With no configuration path the result is empty, and both load and store then do nothing.
    return platform::AppFolders::configFile(kLedDpiFileName).value_or(std::string());
}

void CorvixMousePage::LoadLedDpiWord() {
    const std::string path = LedDpiFilePath();
    if (path.empty()) return;
    // At most four bytes are read, and anything shorter is ignored below.
    const auto bytes = platform::ReadSmallFile(path, 4);
    if (!bytes || bytes->size() != 4) return;  // none yet: the mouse's own word stands
    const auto& b = *bytes;
    // Little-endian. Byte 3 is widened to 32 bits before the shift by 24. For example, bytes 01 02
    // 03 04 give 0x04030201.
    model_.SetLedDpiWord(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

void CorvixMousePage::StoreLedDpiWord(const CorvixModel& model) {
    const std::string path = LedDpiFilePath();
    if (path.empty()) return;
    std::error_code ignored;
    // Errors are ignored here; a missing folder surfaces as the write failure below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const auto bytes = model.LedDpiBytes();
    std::string why;
    // A failed store is only logged. The commit that led here still counts as done.
    if (!platform::WriteFileAtomically(path, bytes, why))
        std::fprintf(stderr, "%s page: LED/DPI word not kept: %s\n", family_.suffix.c_str(), why.c_str());
}

// ---- Building ----------------------------------------------------------

void CorvixMousePage::BuildPage() {
    kit::CDialogBuilder builder;
    std::unique_ptr<kit::CControlUI> content = builder.Create(family_.layoutFile, this, m_manager);
    if (!content) {
        std::fprintf(stderr, "%s page: %s\n", family_.suffix.c_str(), builder.GetLastError().c_str());
        // If the layout cannot be built, the error is logged and the base page stands in, with no
        // controls bound.
        DevicePage::BuildPage();
        return;
    }
    kit::CControlUI* root = Add(std::move(content));
    shell::ControlLookup lookup(*root);
    // Any of these may be null when the layout lacks the name; every user checks for that.
    body_ = lookup.Find<kit::CControlUI>("device_Mouse_" + family_.suffix + "_page", "Control");
    card_ = lookup.Find<kit::CControlUI>("connection_card_" + family_.suffix, "Control");
    pending_ = lookup.Find<kit::CControlUI>("pending_marker_" + family_.suffix, "Control");
    tabs_.Bind(lookup);
    state_.keyCount = kCorvixKeys;
    // Binds kCorvixKeys buttons from slot 0.
    buttons_.Bind(lookup, kCorvixKeys, 0);  // the single fire key is the page's own
    dpi_.Bind(lookup, false);               // always seven levels
    // The slider figures are set after the DPI panel is bound, so its next refresh labels all 161
    // steps.
    state_.dpiValues = DpiFigures();
    pointer_.Bind(lookup);
    settings_.Bind(lookup);
    // Reported once, after every panel has done its lookups.
    lookup.ReportMissing(family_.suffix + " page");
    BuildRoutes();
    // Routes are in place before the first refresh can raise notifications.
    RefreshAll();
}

std::unique_ptr<kit::CControlUI> CorvixMousePage::CreateControl(std::string_view className) {
    // Macro controls are tried first. Class names the macro factory does not claim go on to the
    // fire section.
    if (auto macros = key_macro::CreateMacroPage(className, family_.suffix,
                                                 key_macro::MacroServices(services_)))
        return macros;
    auto fire = CreateCorvixFireSection(
        className, CorvixFireHooks{&model_, [this] { Stage(Group::FireMacros); }, [this](kit::ARGB& colour) {
                                       return services_.chooseColour && services_.chooseColour(owner(), colour);
                                   }});
    // Only a raw pointer is kept; the returned control is owned by the caller.
    if (fire) fireSection_ = fire.get();
    return fire;
}

void CorvixMousePage::BuildRoutes() {
    using kit::TNotifyUI;
    tabs_.AddRoutes(router_);
    buttons_.AddRoutes(router_);
    dpi_.AddRoutes(router_);
    pointer_.AddRoutes(router_);
    files_.AddRoutes(router_);
    settings_.AddRoutes(router_);
    router_.Add(shell::connectErrorNotification(family()), "", [this](TNotifyUI&, int) {
        MarkDisconnected();
        RefreshAll();
    });
    // TakeNews runs first, so the freshly read model is in place before connection state and
    // display change.
    router_.Add(shell::readNotification(family()), "", [this](TNotifyUI&, int) {
        TakeNews();
        MarkConnected();
        RefreshAll();
        ShowPending();
    });
    router_.Add(shell::kNotifyChangeLanguage, "", [this](TNotifyUI&, int) {
        // A disconnected page is disabled and unrefreshed, so relabelling waits for the next full
        // refresh.
        if (!IsConnected()) return;
        tabs_.ResetTabLabels();
        RefreshKeys();
    });
}

// ---- Showing -----------------------------------------------------------

void CorvixMousePage::SetPageEnabled(bool enabled) {
    if (body_) body_->SetEnabled(enabled);
}

void CorvixMousePage::ShowModelInView() {
    // An out-of-range key mode from the mouse shows as the nearest valid table.
    view_.currentProfile = std::clamp(model_.keyMode, 0, kCorvixKeyTables - 1);
    for (int t = 0; t < kCorvixKeyTables; ++t) {
        mouse::KeyTable& table = view_.keyTables[t];
        table.resize(kCorvixKeys);
        // Each slot carries its own index k, which OnKeyEdited and CaptionOf use to find the model
        // key.
        for (int k = 0; k < kCorvixKeys; ++k) table[k] = KeySlot{ActionOfCorvixKey(model_.keys[t][k]), k};
    }
    // The view's table after the last Corvix table is emptied, so the panels see nothing beyond
    // kCorvixKeyTables.
    view_.keyTables[kCorvixKeyTables].clear();
    view_.dpiCount = kCorvixDpiLevels;
    // The model counts levels from 0 and the view from 1. For example, model level 2 shows as 3.
    view_.currentDpiLevel = std::clamp(model_.currentLevel, 0, kCorvixDpiLevels - 1) + 1;
    view_.dpiLevels.resize(kCorvixDpiLevels);
    for (int l = 0; l < kCorvixDpiLevels; ++l) {
        const CorvixColour& c = model_.dpiColour[l];
        // DPI is shown in slider steps by integer division. For example, 3250 DPI shows as step
        // 32.
        view_.dpiLevels[l] = {c.red, c.green, c.blue, model_.dpi[l] / kDpiSliderUnit};
    }
}

void CorvixMousePage::RefreshKeys() {
    buttons_.RefreshLabels();
    tabs_.MarkProfile();
}

void CorvixMousePage::RefreshAll() {
    // Remembered so that RefreshDisplay can notice a change of connection.
    shownConnected_ = IsConnected();
    if (card_) card_->SetVisible(!shownConnected_);
    SetPageEnabled(shownConnected_);
    // When disconnected, only the connection card shows and the panels keep their last content.
    if (!shownConnected_) return;
    ShowModelInView();
    tabs_.ShowProfilesOf(kCorvixKeyTables);
    tabs_.ResetTabLabels();
    RefreshKeys();
    dpi_.Refresh();
    pointer_.Refresh();
    settings_.Refresh();
}

void CorvixMousePage::RefreshDisplay() {
    // A full refresh happens only on news or a change of connection. Otherwise only the pending
    // marker is updated.
    if (TakeNews() || IsConnected() != shownConnected_) RefreshAll();
    ShowPending();
}

void CorvixMousePage::OnDeviceChanged(int profile, int level) {
    DevicePage::OnDeviceChanged(profile, level);
    if (!IsConnected()) return;
    // The library reports the profile and the level counted from 0. Only
    // a new table brings the buttons section forward.
    const int table = std::clamp(profile, 0, kCorvixKeyTables - 1);
    const int current = std::clamp(level, 0, kCorvixDpiLevels - 1);
    const bool newTable = table != model_.keyMode;
    const bool newLevel = current != model_.currentLevel;
    // The mouse holds them already: nothing to stage or commit for them.
    model_.keyMode = committed_.keyMode = table;
    model_.currentLevel = committed_.currentLevel = current;
    ShowModelInView();
    if (newTable) {
        tabs_.ResetTabLabels();
        RefreshKeys();
    }
    // A new level alone refreshes just the DPI panel.
    if (newLevel) dpi_.Refresh();
}

void CorvixMousePage::Notify(kit::TNotifyUI& msg) {
    router_.Dispatch(msg);
    // Any notification may have edited the model, so the marker is checked after each one.
    ShowPending();
}

// A disconnected page reports nothing pending, whatever `model_` holds.
bool CorvixMousePage::HasUnappliedEdits() const { return IsConnected() && model_ != committed_; }

void CorvixMousePage::ApplyEdits() {
    // Goes through the same request as the write button.
    if (IsConnected()) RaiseWrite(kCorvixCommit);
}

void CorvixMousePage::DiscardEdits() {
    if (!HasUnappliedEdits()) return;
    // The library's staged copy goes back to what the mouse holds, so a
    // later commit cannot send what was dropped.
    link_->StageAll(committed_, model_);
    // The page model follows the library back, so both agree on the mouse's state.
    model_ = committed_;
    RefreshAll();
    ShowPending();
}

void CorvixMousePage::ShowPending() {
    if (pending_) pending_->SetVisible(HasUnappliedEdits());
}

std::string CorvixMousePage::CaptionOf(const KeySlot& slot) const {
    // Actions that map to a Corvix key show that key's caption.
    if (const std::optional<CorvixKey> key = CorvixKeyOfAction(slot.action)) return CorvixKeyCaption(*key);
    // Not for the Corvix: the button keeps what it had.
    const int table = view_.currentProfile;
    // Out-of-range slot or table gives an empty caption.
    if (slot.index < 0 || slot.index >= kCorvixKeys || table < 0 || table >= kCorvixKeyTables) return {};
    return CorvixKeyCaption(model_.keys[table][slot.index]);
}

// ---- Edits -------------------------------------------------------------

bool CorvixMousePage::EditKey(KeySlot& slot) {
    // An injected key editor takes precedence over the page's own dialog.
    if (services_.editKey) return services_.editKey(owner(), slot);
    return EditCorvixKey(owner(), slot, view_);
}

void CorvixMousePage::OnPanelEdit(int kind) {
    switch (kind) {
        case mouse::WRITE_PROFILE:
            // The tab the user picked becomes the key mode.
            model_.keyMode = view_.currentProfile;
            Stage(Group::KeyMode);
            break;
        case mouse::WRITE_DPI:
            OnDpiEdited(state_.dpiLevelBeingWritten);
            break;
        case mouse::WRITE_KEY:
            OnKeyEdited(state_.keySlotBeingWritten);
            break;
        default:
            break;  // the shared panels the page has raise nothing else
    }
}

void CorvixMousePage::OnKeyEdited(int slotIndex) {
    const int table = view_.currentProfile;
    // Requests outside the current table's range are dropped without staging.
    if (table < 0 || table >= kCorvixKeyTables || slotIndex < 0 || slotIndex >= kCorvixKeys) return;
    KeySlot& slot = view_.keyTables[table][slotIndex];
    const std::optional<CorvixKey> key = CorvixKeyOfAction(slot.action);
    if (!key) {
        // Nothing the Corvix can hold: the button stays as it was.
        slot.action = ActionOfCorvixKey(model_.keys[table][slotIndex]);
        return;
    }
    // Only a key the Corvix can hold reaches the model and is staged.
    model_.keys[table][slotIndex] = *key;
    Stage(Group::Keys);
}

void CorvixMousePage::OnDpiEdited(int level) {
    // The view's 1-based level is clamped to 1..kCorvixDpiLevels. For example, 0 becomes model
    // level 0 and 9 becomes 6.
    model_.currentLevel = std::clamp(view_.currentDpiLevel, 1, kCorvixDpiLevels) - 1;
    // A level outside 1..kCorvixDpiLevels updates only the current level.
    if (level >= 1 && level <= kCorvixDpiLevels) {
        const mouse::DpiLevel& shown = view_.dpiLevels[level - 1];
        // A value between two slider steps stays until the slider moves.
        if (shown.value != model_.dpi[level - 1] / kDpiSliderUnit) model_.dpi[level - 1] = shown.value * kDpiSliderUnit;
        model_.dpiColour[level - 1] = {shown.red, shown.green, shown.blue};
    }
    Stage(Group::Dpi);
}

void CorvixMousePage::Stage(Group group) {
    // With no mouse nothing is staged, and the edit stays only in `model_`.
    if (!IsConnected()) return;
    // A setter the library refused is staged again with the commit.
    if (!link_->Stage(group, model_, committed_) && services_.inform)
        services_.inform(owner(), shell::Localisation::LookUp(kWriteFailed));
}

shell::PendingWrite CorvixMousePage::TakeWrite(int code) {
    // The worker gets copies, so it never reads `model_` or `committed_` while the user-interface
    // thread changes them.
    Work work{model_, committed_, code, state_.filePath};
    // For example, code kCorvixDefault2 (4) picks file number 2. Other codes keep the chosen file
    // path.
    const int defaultFile = code == kCorvixDefault1 ? 1 : code == kCorvixDefault2 ? 2 : code == kCorvixDefault3 ? 3 : 0;
    if (defaultFile) work.filePath = DefaultFilePath(defaultFile);
    // Commits waiting together send the newest edits once.
    return shell::PendingWrite{code, code == kCorvixCommit ? "commit" : "", std::move(work)};
}

void CorvixMousePage::BeginWrite(shell::PendingWrite& write) {
    // Stays disabled until the write-done news re-enables it in TakeNews.
    SetPageEnabled(false);
    work_ = WorkOf<Work>(write);
}

// A read starts from the current model, so fields the read does not fill keep their values.
void CorvixMousePage::PrepareRead() { work_.model = model_; }

// ---- Worker side -------------------------------------------------------

int CorvixMousePage::Open() {
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(family());
    // The work model goes along with the open.
    return link_->Open(ids.vid, ids.pid, work_.model);
}

int CorvixMousePage::ReadWhole() {
    // A nonzero result from the link is passed back unchanged.
    const int result = link_->ReadWhole();
    if (result != 0) return result;
    CorvixModel model = work_.model;
    // A failed ReadAll reports -1, and no model is handed over.
    if (!link_->ReadAll(model)) return -1;
    // The read model is queued without posting. The read notification route picks it up with
    // TakeNews.
    Hand([&](News& news) { news.model = std::move(model); }, false);
    return 0;
}

void CorvixMousePage::RegisterCallbacks() {
    link_->RegisterChangeCallback(&DevicePage::ChangeCallback<shell::DeviceFamily::Corvix>, CallbackUserValue());
}

shell::ConfigurationRepair::Outcome CorvixMousePage::RepairConfiguration() {
    // Repair writes default file 1, with its image checked first.
    return RepairOutcome(WriteFileToMouse(DefaultFilePath(1), true));
}

void CorvixMousePage::TellUser(const char* key) {
    Hand([key](News& news) { news.notices.push_back(key); }, false);
}

const char* CorvixMousePage::WriteFileToMouse(const std::string& path, bool defaultFile) {
    bool tooLarge = false;
    // Reads at most one image's size. An oversized file sets `tooLarge`.
    const auto bytes = platform::ReadSmallFile(path, link_->ImageSize(), &tooLarge);
    if (!bytes) return tooLarge ? kFileWrongSize : kFileUnreadable;
    // A short file is refused as the wrong size too.
    if (bytes->size() != link_->ImageSize()) return kFileWrongSize;
    // A damaged default file would only come back as a damaged configuration.
    if (defaultFile && !CorvixImageSound(*bytes, link_->ImageSize())) return kDefaultFileDamaged;
    if (family_.driverMode) {
        // The file carries the program's LED/DPI word along.
        const auto& b = *bytes;
        // The word sits in bytes kLedDpiOffset to kLedDpiOffset + 3, assembled little-endian as in
        // LoadLedDpiWord.
        const std::size_t o = kLedDpiOffset;
        work_.model.SetLedDpiWord(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<std::uint32_t>(b[o + 3]) << 24);
    }
    // The mouse is opened only after every file check, so a refused file never reaches it.
    if (Open() != 0) return kNotOpened;
    // Null means success.
    return link_->SetImage(*bytes) ? nullptr : kImageRefused;
}

const char* CorvixMousePage::SaveMouseToFile(const std::string& path) {
    if (Open() != 0) return kNotOpened;
    // The mouse takes the word first, so that the saved image's checked
    // settings block holds it and the file can be imported again.
    if (family_.driverMode && !link_->SendLedDpiWord(work_.model)) return kWriteFailed;
    std::vector<std::uint8_t> image;
    if (!link_->GetImage(image)) return kSaveReadFailed;
    if (family_.driverMode) {
        const auto word = work_.model.LedDpiBytes();
        // The page's own word overwrites the four bytes at kLedDpiOffset of the saved image.
        std::copy(word.begin(), word.end(), image.begin() + kLedDpiOffset);
    }
    std::string why;
    // The file is replaced whole through WriteFileAtomically.
    return platform::WriteFileAtomically(path, image, why) ? nullptr : kFileNotWritten;
}

void CorvixMousePage::Write(int code) {
    // Nothing staged or saved without a mouse: the driver mode's word would
    // otherwise be stored for a mouse that never got it.
    if (!IsConnected()) {
        // Write-done is still posted, so the page comes back enabled.
        Hand([](News& news) { news.writeDone = true; }, true);
        return;
    }
    const char* failed = nullptr;
    const char* done = nullptr;
    bool readAgain = false;
    switch (code) {
        case kCorvixCommit:
            // Every edit since the last good commit is staged again: one the
            // library lost (a refused setter, a read in between) is not lost
            // here, and a failed commit is retried whole by the next one.
            if (Open() != 0) {
                // The edits stay in `model_`, and the next commit stages them again against
                // `committed_`.
                failed = kCommitKept;
            } else if (!link_->StageAll(work_.model, work_.committed) || !link_->Commit(work_.model)) {
                failed = kCommitKept;
            } else {
                // The word is stored only after a successful commit.
                if (family_.driverMode) StoreLedDpiWord(work_.model);
                // `committed_` becomes what was sent, not `model_`, which may hold newer edits
                // made during the write.
                Hand([&](News& news) { news.committed = work_.model; }, false);
                done = mouse::confirmation::kApplied;
            }
            break;
        case kCorvixSaveFile:
            failed = SaveMouseToFile(work_.filePath);
            // The Corvix takes its saved file back, so that mouse and file agree.
            if (!failed && !family_.driverMode) {
                failed = WriteFileToMouse(work_.filePath, false);
                readAgain = true;
            }
            // The confirmation is shown only when no step failed.
            done = mouse::confirmation::kSaved;
            break;
        case kCorvixImportFile:
            failed = WriteFileToMouse(work_.filePath, false);
            readAgain = true;
            done = mouse::confirmation::kLoaded;
            break;
        case kCorvixDefault1:
        case kCorvixDefault2:
        case kCorvixDefault3:
            // Default files are checked before writing; imported files are not.
            failed = WriteFileToMouse(work_.filePath, true);
            readAgain = true;
            done = mouse::confirmation::kRestored;
            break;
        default:
            break;
    }
    // A failure is reported instead of the confirmation, never together with it.
    if (failed) Hand([&](News& news) { news.notices.push_back(failed); }, false);
    else if (done) Hand([&](News& news) { news.confirmations.push_back(done); }, false);
    // Only a successful image write reads the mouse again. In driver mode the word taken from the
    // file is stored first.
    if (readAgain && !failed) {
        if (family_.driverMode) StoreLedDpiWord(work_.model);
        ConnectAndRead();
    }
    // Posted last, after every other piece of news for this request.
    Hand([](News& news) { news.writeDone = true; }, true);
}

void CorvixMousePage::Hand(const std::function<void(News&)>& fill, bool post) {
    // The owner and family go along so the inbox can address its post.
    inbox_.Hand(fill, post, owner(), family());
}

// ---- Back on the user-interface thread ----------------------------------

bool CorvixMousePage::TakeNews() {
    // Merges the queued news into `model_` and routes notices to inform and confirmations to
    // toast, each only if that service exists.
    const News news = inbox_.TakeInto(
        model_, [this] { SetPageEnabled(IsConnected()); },
        [this](const std::string& text) {
            if (services_.inform) services_.inform(owner(), text);
        },
        [this](const std::string& text) {
            if (services_.toast) services_.toast(owner(), text);
        });
    if (news.model) committed_ = model_;
    // Applied after the read case, so a commit's own record wins when both arrived.
    if (news.committed) committed_ = *news.committed;
    // New fire entries are read again when the fire section shows next.
    if (news.model && fireSection_) fireSection_->ForgetEntries();
    // True on a read or a finished write, which makes RefreshDisplay refresh everything.
    return news.model.has_value() || news.writeDone;
}

}  // namespace families
