#include "families/corvix_mouse_page.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>

#include "key_macro/key_catalogue.h"
#include "platform/app_folders.h"
#include "platform/atomic_file.h"
#include "quoll_page/mouse_model.h"
#include "shell/family_device_ids.h"
#include "shell/localisation.h"
#include "shell/shell_messages.h"

namespace families {

using Group = CorvixLink::Group;

namespace {

constexpr const char* kNotOpened = "*081";
constexpr const char* kChooseFile = "*480";
constexpr const char* kRestoreQuestion = "*481";
constexpr const char* kFileWrongSize = "*482";
constexpr const char* kFileUnreadable = "*483";
constexpr const char* kImageRefused = "*484";
constexpr const char* kFileNotWritten = "*486";
constexpr const char* kDamagedRepaired = "*488";
constexpr const char* kWriteFailed = "*490";
constexpr const char* kSaveReadFailed = "*491";

constexpr const char* kLedDpiFileName = "DriverTempCPIAndLedData.bin";

// Lighting effects in the mouse's numbering.
constexpr std::array<const char*, 7> kLedModeStems{
    "result_LED_mode_DPI_color_breath_", "result_LED_mode_DPI_light_on_",
    "result_LED_mode_rainbow_",          "result_LED_mode_random_leisure_",
    "result_LED_mode_random_sleep_",     "result_LED_mode_random_sport_",
    "result_LED_mode_off_"};
constexpr std::array<const char*, kCorvixSwitches> kSwitchStems{
    "result_B4CPI_On_Off_", "result_LCPI_On_Off_", "result_FireFn_On_Off_", "result_SaveKey_On_Off_"};
constexpr std::array<const char*, kCorvixPressTypes> kPressTypeStems{
    "result_middle_key_switch_pro", "result_cpi_key_switch_pro", "result_gun_key_switch_pro"};

constexpr int kBrightnessFull = 10;
constexpr int kBrightnessHalf = 5;
constexpr int kDpiSliderUnit = 100;  // one slider step in DPI
constexpr int kFireCountMax = 99;
constexpr int kFireTimeMax = 255;

int NumberIn(kit::CEditUI* edit, int low, int high) {
    const std::string text = edit ? edit->GetText() : std::string();
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return std::clamp(value, low, high);
}

kit::ARGB ColourOf(const CorvixColour& c) {
    return 0xFF000000u | static_cast<kit::ARGB>((c.red & 0xFF) << 16 | (c.green & 0xFF) << 8 | (c.blue & 0xFF));
}

// The controller's own functions (assignment type 0x07) by their first parameter.
constexpr std::uint8_t kTypeDeviceFunction = 0x07;
constexpr std::array<std::pair<std::uint8_t, const char*>, 5> kDeviceFunctions{{
    {0x01, "*119"}, {0x02, "*120"}, {0x03, "*121"}, {0x04, "*418"}, {0x05, "*091"}}};

// The label of a three-byte assignment, in the program's key names.
std::string KeyCaption(const CorvixKey& key) {
    if (key.type == kTypeDeviceFunction) {
        for (const auto& [code, text] : kDeviceFunctions)
            if (code == key.p1) return shell::Localisation::LookUp(text);
        return {};
    }
    static quoll_page::MouseModel noMacros;
    return key_macro::KeyActionCaption(quoll_page::KeyAction{key.type, key.p1, key.p2, 0}, noMacros);
}

}  // namespace

CorvixMousePage::Services CorvixMousePage::DesktopServices() {
    Services services;
    static_cast<CDialogMouseQuollSetting::Services&>(services) = CDialogMouseQuollSetting::DesktopServices();
    return services;
}

CorvixMousePage::CorvixMousePage(kit::WindowHandle owner, CorvixFamily family,
                                 std::unique_ptr<CorvixLink> link, Services services)
    : DevicePage(family.family, owner),
      family_(std::move(family)),
      link_(std::move(link)),
      services_(std::move(services)) {
    if (family_.driverMode) LoadLedDpiWord();
}

CorvixMousePage::~CorvixMousePage() = default;

std::string CorvixMousePage::DefaultFilePath(int number) const {
    const std::string folder = services_.defaultFileFolder.empty() ? platform::AppFolders::programFolder()
                                                                    : services_.defaultFileFolder + "/";
    return folder + family_.defaultFileStem + std::to_string(number) + ".bin";
}

std::string CorvixMousePage::LedDpiFilePath() const {
    if (!services_.dataFolder.empty()) return services_.dataFolder + "/" + kLedDpiFileName;
    return platform::AppFolders::configFile(kLedDpiFileName).value_or(std::string());
}

void CorvixMousePage::LoadLedDpiWord() {
    const std::string path = LedDpiFilePath();
    if (path.empty()) return;
    const auto bytes = platform::ReadSmallFile(path, 4);
    if (!bytes || bytes->size() != 4) return;  // none yet: the mouse's own word stands
    const auto& b = *bytes;
    model_.SetLedDpiWord(b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}

void CorvixMousePage::StoreLedDpiWord(const CorvixModel& model) {
    const std::string path = LedDpiFilePath();
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const auto bytes = model.LedDpiBytes();
    std::string why;
    if (!platform::WriteFileAtomically(path, bytes, why))
        std::fprintf(stderr, "%s page: LED/DPI word not kept: %s\n", family_.suffix.c_str(), why.c_str());
}

// ---- Building ----------------------------------------------------------

void CorvixMousePage::BuildPage() {
    kit::CDialogBuilder builder;
    std::unique_ptr<kit::CControlUI> content = builder.Create(family_.layoutFile, this, m_manager);
    if (!content) {
        std::fprintf(stderr, "%s page: %s\n", family_.suffix.c_str(), builder.GetLastError().c_str());
        DevicePage::BuildPage();
        return;
    }
    kit::CControlUI* root = Add(std::move(content));
    shell::ControlLookup lookup(*root);
    Bind(lookup);
    lookup.ReportMissing(family_.suffix + " page");
    BuildRoutes();
    RefreshAll();
}

void CorvixMousePage::Bind(shell::ControlLookup& lookup) {
    body_ = lookup.Find<kit::CControlUI>(Name("device_Mouse_") + "_page", "Control");
    card_ = lookup.Find<kit::CControlUI>(Name("connection_card_"), "Control");
    for (int t = 0; t < kCorvixKeyTables; ++t)
        profiles_[t] = lookup.Find<kit::CButtonUI>(Name("profile" + std::to_string(t + 1) + "_"), "Button");
    for (int k = 0; k < kCorvixKeys; ++k)
        keyLabels_[k] = lookup.Find<kit::CLabelUI>(Name("profile_key_") + "_" + std::to_string(k + 1), "Label");
    ledStatus_ = {lookup.Find<kit::COptionUI>(Name("result_LED_status_on_"), "Option"),
                  lookup.Find<kit::COptionUI>(Name("result_LED_status_off_"), "Option")};
    for (const char* stem : kLedModeStems) ledModes_.push_back(lookup.Find<kit::COptionUI>(Name(stem), "Option"));
    speed_ = lookup.Find<kit::CSliderUI>(Name("led_Speed_"), "Slider");
    light_ = lookup.Find<kit::CSliderUI>(Name("led_light_"), "Slider");
    speedDisplay_ = lookup.Find<kit::CLabelUI>(Name("led_Speed_dispaly_"), "Label");
    lightDisplay_ = lookup.Find<kit::CLabelUI>(Name("led_light_display_"), "Label");
    fireCount_ = lookup.Find<kit::CEditUI>(Name("result_fire_count_"), "Edit");
    fireTime_ = lookup.Find<kit::CEditUI>(Name("result_fire_time_"), "Edit");
    fireContinue_ = lookup.Find<kit::COptionUI>(Name("result_fire_continue_"), "Option");
    for (int l = 0; l < kCorvixDpiLevels; ++l) {
        const std::string n = "result_DPI" + std::to_string(l + 1) + "_";
        dpiSliders_[l] = lookup.Find<kit::CSliderUI>(Name(n + "slider_"), "Slider");
        dpiValues_[l] = lookup.Find<kit::CLabelUI>(Name(n + "edit_"), "Label");
        dpiCurrent_[l] = lookup.Find<kit::COptionUI>(Name(n + "check_"), "Option");
        dpiColours_[l] = lookup.Find<kit::CButtonUI>(Name(n + "color_"), "Button");
    }
    if (family_.driverMode) return;
    // Only the Corvix itself stores brightness, switches and press types.
    brightness_ = {lookup.Find<kit::COptionUI>(Name("result_LED_light_all_"), "Option"),
                   lookup.Find<kit::COptionUI>(Name("result_LED_light_half_"), "Option")};
    for (int s = 0; s < kCorvixSwitches; ++s) switches_[s] = lookup.Find<kit::COptionUI>(Name(kSwitchStems[s]), "Option");
    for (int p = 0; p < kCorvixPressTypes; ++p)
        pressTypes_[p] = lookup.Find<kit::COptionUI>(Name(std::string(kPressTypeStems[p]) + "_"), "Option");
}

void CorvixMousePage::BuildRoutes() {
    using kit::TNotifyUI;
    const auto click = kit::DUI_MSGTYPE_CLICK;
    const auto selected = kit::DUI_MSGTYPE_SELECTCHANGED;
    router_.Add(click, Name("profile%d_"), [this](TNotifyUI&, int n) {
        model_.keyMode = n - 1;
        Stage(Group::KeyMode);
        RefreshKeys();
    }, 1, kCorvixKeyTables);
    for (int on = 0; on < 2; ++on)
        router_.Add(selected, Name(on == 0 ? "result_LED_status_on_" : "result_LED_status_off_"),
                    [this, on](TNotifyUI&, int) {
                        if (!ledStatus_[on] || !ledStatus_[on]->IsSelected()) return;
                        model_.ledOn = on == 0 ? 1 : 0;
                        Stage(Group::Led);
                    });
    for (int mode = 0; mode < static_cast<int>(kLedModeStems.size()); ++mode)
        router_.Add(selected, Name(kLedModeStems[mode]), [this, mode](TNotifyUI&, int) {
            if (!ledModes_[mode] || !ledModes_[mode]->IsSelected()) return;
            model_.ledMode = mode;
            Stage(Group::Led);
        });
    router_.Add(kit::DUI_MSGTYPE_VALUECHANGED, Name("led_Speed_"), [this](TNotifyUI&, int) {
        model_.ledStep = speed_ ? speed_->GetValue() : model_.ledStep;
        Stage(Group::Led);
        RefreshAll();
    });
    router_.Add(kit::DUI_MSGTYPE_VALUECHANGED, Name("led_light_"), [this](TNotifyUI&, int) {
        model_.ledControl = light_ ? light_->GetValue() : model_.ledControl;
        Stage(Group::Led);
        RefreshAll();
    });
    for (int full = 0; full < 2; ++full)
        router_.Add(selected, Name(full == 0 ? "result_LED_light_all_" : "result_LED_light_half_"),
                    [this, full](TNotifyUI&, int) {
                        if (!brightness_[full] || !brightness_[full]->IsSelected()) return;
                        model_.ledControl = full == 0 ? kBrightnessFull : kBrightnessHalf;
                        Stage(Group::Led);
                        RefreshAll();
                    });
    for (int s = 0; s < kCorvixSwitches; ++s)
        router_.Add(selected, Name(kSwitchStems[s]), [this, s](TNotifyUI&, int) {
            if (!switches_[s]) return;
            model_.switches[s] = switches_[s]->IsSelected() ? 1 : 0;
            Stage(Group::Switches);
        });
    for (int p = 0; p < kCorvixPressTypes; ++p)
        router_.Add(selected, Name(std::string(kPressTypeStems[p]) + "_"), [this, p](TNotifyUI&, int) {
            if (!pressTypes_[p]) return;
            model_.pressTypes[p] = pressTypes_[p]->IsSelected() ? 1 : 0;
            Stage(Group::PressTypes);
        });
    router_.Add({kit::DUI_MSGTYPE_KILLFOCUS, kit::DUI_MSGTYPE_RETURN}, Name("result_fire_count_"),
                [this](TNotifyUI&, int) { OnFireEdit(); });
    router_.Add({kit::DUI_MSGTYPE_KILLFOCUS, kit::DUI_MSGTYPE_RETURN}, Name("result_fire_time_"),
                [this](TNotifyUI&, int) { OnFireEdit(); });
    router_.Add(selected, Name("result_fire_continue_"), [this](TNotifyUI&, int) { OnFireEdit(); });
    router_.Add(kit::DUI_MSGTYPE_VALUECHANGED, Name("result_DPI%d_slider_"),
                [this](TNotifyUI&, int n) { OnDpiSlider(n - 1); }, 1, kCorvixDpiLevels);
    router_.Add(click, Name("result_DPI%d_color_"), [this](TNotifyUI&, int n) { OnDpiColour(n - 1); }, 1,
                kCorvixDpiLevels);
    router_.Add(selected, Name("result_DPI%d_check_"), [this](TNotifyUI&, int n) {
        kit::COptionUI* option = dpiCurrent_[n - 1];
        if (!option || !option->IsSelected()) return;
        model_.currentLevel = n - 1;
        Stage(Group::Dpi);
    }, 1, kCorvixDpiLevels);
    router_.Add(click, Name("write_data_"), [this](TNotifyUI&, int) { RequestWrite(kCorvixCommit); });
    router_.Add(click, Name("save_data_"), [this](TNotifyUI&, int) { OnFileButton(true); });
    router_.Add(click, Name("import_data_"), [this](TNotifyUI&, int) { OnFileButton(false); });
    router_.Add(click, Name("reset_data_") + "_%d", [this](TNotifyUI&, int n) { OnReset(n); }, 1, 3);

    router_.Add(shell::connectErrorNotification(family()), "", [this](TNotifyUI&, int) {
        MarkDisconnected();
        RefreshAll();
    });
    router_.Add(shell::readNotification(family()), "", [this](TNotifyUI&, int) {
        TakeNews();
        MarkConnected();
        RefreshAll();
    });
    router_.Add(shell::kNotifyChangeLanguage, "", [this](TNotifyUI&, int) { RefreshKeys(); });
}

// ---- Showing -----------------------------------------------------------

void CorvixMousePage::SetPageEnabled(bool enabled) {
    if (body_) body_->SetEnabled(enabled);
}

void CorvixMousePage::RefreshKeys() {
    for (int t = 0; t < kCorvixKeyTables; ++t)
        if (profiles_[t]) profiles_[t]->SetEnabled(t != model_.keyMode);
    const int table = std::clamp(model_.keyMode, 0, kCorvixKeyTables - 1);
    for (int k = 0; k < kCorvixKeys; ++k)
        if (keyLabels_[k]) keyLabels_[k]->SetText(KeyCaption(model_.keys[table][k]));
}

void CorvixMousePage::RefreshAll() {
    shownConnected_ = IsConnected();
    if (card_) card_->SetVisible(!shownConnected_);
    SetPageEnabled(shownConnected_);
    if (!shownConnected_) return;
    // Shown without raising events: what was read needs no setter call.
    const auto show = [](kit::COptionUI* option, bool on) {
        if (option) option->Selected(on, false);
    };
    RefreshKeys();
    show(ledStatus_[0], model_.ledOn != 0);
    show(ledStatus_[1], model_.ledOn == 0);
    for (std::size_t m = 0; m < ledModes_.size(); ++m) show(ledModes_[m], model_.ledMode == static_cast<int>(m));
    show(brightness_[0], model_.ledControl > kBrightnessHalf);
    show(brightness_[1], model_.ledControl <= kBrightnessHalf);
    if (speed_) speed_->SetValue(model_.ledStep);
    if (speedDisplay_) speedDisplay_->SetText(std::to_string(model_.ledStep));
    if (light_) {
        light_->SetValue(model_.ledControl);
        // The driver mode's word has no brightness.
        light_->SetEnabled(!family_.driverMode);
    }
    if (lightDisplay_) lightDisplay_->SetText(family_.driverMode ? "-" : std::to_string(model_.ledControl));
    for (int s = 0; s < kCorvixSwitches; ++s) show(switches_[s], model_.switches[s] != 0);
    for (int p = 0; p < kCorvixPressTypes; ++p) show(pressTypes_[p], model_.pressTypes[p] != 0);
    if (fireCount_) {
        fireCount_->SetEnabled(model_.fireCount != 0);
        if (model_.fireCount != 0) fireCount_->SetText(std::to_string(model_.fireCount));
    }
    if (fireTime_) fireTime_->SetText(std::to_string(model_.fireTime));
    show(fireContinue_, model_.fireCount == 0);
    for (int l = 0; l < kCorvixDpiLevels; ++l) {
        if (dpiSliders_[l]) dpiSliders_[l]->SetValue(model_.dpi[l] / kDpiSliderUnit);
        if (dpiValues_[l]) dpiValues_[l]->SetText(std::to_string(model_.dpi[l]));
        show(dpiCurrent_[l], model_.currentLevel == l);
        if (dpiColours_[l]) dpiColours_[l]->SetBkColor(ColourOf(model_.dpiColour[l]));
    }
}

void CorvixMousePage::RefreshDisplay() {
    if (TakeNews() || IsConnected() != shownConnected_) RefreshAll();
}

void CorvixMousePage::OnDeviceChanged(int profile, int level) {
    DevicePage::OnDeviceChanged(profile, level);
    if (!IsConnected()) return;
    // The library reports the profile and the level counted from 0.
    model_.keyMode = std::clamp(profile, 0, kCorvixKeyTables - 1);
    model_.currentLevel = std::clamp(level, 0, kCorvixDpiLevels - 1);
    RefreshAll();
}

void CorvixMousePage::Notify(kit::TNotifyUI& msg) { router_.Dispatch(msg); }

// ---- Edits -------------------------------------------------------------

void CorvixMousePage::Stage(Group group) {
    if (!IsConnected()) return;
    if (!link_->Stage(group, model_) && services_.inform)
        services_.inform(owner(), shell::Localisation::LookUp(kWriteFailed));
}

void CorvixMousePage::OnFireEdit() {
    const bool endless = fireContinue_ && fireContinue_->IsSelected();
    model_.fireCount = endless ? 0 : NumberIn(fireCount_, 1, kFireCountMax);
    model_.fireTime = NumberIn(fireTime_, 0, kFireTimeMax);
    Stage(Group::Fire);
    RefreshAll();
}

void CorvixMousePage::OnDpiSlider(int level) {
    if (!dpiSliders_[level]) return;
    model_.dpi[level] = dpiSliders_[level]->GetValue() * kDpiSliderUnit;
    Stage(Group::Dpi);
    if (dpiValues_[level]) dpiValues_[level]->SetText(std::to_string(model_.dpi[level]));
}

void CorvixMousePage::OnDpiColour(int level) {
    kit::ARGB colour = ColourOf(model_.dpiColour[level]);
    if (!services_.chooseColour || !services_.chooseColour(owner(), colour)) return;
    model_.dpiColour[level] = {static_cast<int>(colour >> 16 & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                               static_cast<int>(colour & 0xFF)};
    Stage(Group::Dpi);
    if (dpiColours_[level]) dpiColours_[level]->SetBkColor(colour);
}

void CorvixMousePage::OnFileButton(bool save) {
    if (!services_.dialogs) return;
    const platform::FileDialogOptions options{shell::Localisation::LookUp(kChooseFile), "Bin File", "*.bin",
                                              "bin", ""};
    const std::optional<std::string> path =
        save ? services_.dialogs->saveFile(options) : services_.dialogs->openFile(options);
    if (!path || path->empty()) return;
    filePath_ = *path;
    RequestWrite(save ? kCorvixSaveFile : kCorvixImportFile);
}

void CorvixMousePage::OnReset(int number) {
    if (services_.confirm && !services_.confirm(owner(), shell::Localisation::LookUp(kRestoreQuestion))) return;
    RequestWrite(number == 1 ? kCorvixDefault1 : number == 2 ? kCorvixDefault2 : kCorvixDefault3);
}

void CorvixMousePage::RequestWrite(int code) {
    if (m_manager) m_manager->SendNotify(nullptr, shell::writeNotification(family()), 0, code, true);
}

void CorvixMousePage::PrepareWork(bool write, int code) {
    if (write) {
        SetPageEnabled(false);
        work_.code = code;
        work_.filePath = code == kCorvixDefault1   ? DefaultFilePath(1)
                         : code == kCorvixDefault2 ? DefaultFilePath(2)
                         : code == kCorvixDefault3 ? DefaultFilePath(3)
                                                   : filePath_;
    }
    work_.model = model_;
}

// ---- Worker side -------------------------------------------------------

int CorvixMousePage::Open() {
    const shell::DeviceIds ids = shell::FamilyDeviceIds::get(family());
    return link_->Open(ids.vid, ids.pid, work_.model);
}

int CorvixMousePage::ReadWhole() {
    const int result = link_->ReadWhole();
    if (result != 0) return result;
    CorvixModel model = work_.model;
    if (!link_->ReadAll(model)) return -1;
    Hand([&](News& news) { news.model = std::move(model); }, false);
    return 0;
}

void CorvixMousePage::RegisterCallbacks() {
    link_->RegisterChangeCallback(&DevicePage::ChangeCallback<shell::DeviceFamily::Corvix>, CallbackUserValue());
}

void CorvixMousePage::OnDamagedConfiguration() {
    const char* failed = WriteFileToMouse(DefaultFilePath(1));
    Hand([&](News& news) { news.notices.push_back(failed ? failed : kDamagedRepaired); }, false);
}

const char* CorvixMousePage::WriteFileToMouse(const std::string& path) {
    bool tooLarge = false;
    const auto bytes = platform::ReadSmallFile(path, link_->ImageSize(), &tooLarge);
    if (!bytes) return tooLarge ? kFileWrongSize : kFileUnreadable;
    if (bytes->size() != link_->ImageSize()) return kFileWrongSize;
    if (family_.driverMode) {
        // The file carries the program's LED/DPI word along.
        const auto& b = *bytes;
        const std::size_t o = kLedDpiOffset;
        work_.model.SetLedDpiWord(b[o] | b[o + 1] << 8 | b[o + 2] << 16 | static_cast<std::uint32_t>(b[o + 3]) << 24);
    }
    if (Open() != 0) return kNotOpened;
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
        std::copy(word.begin(), word.end(), image.begin() + kLedDpiOffset);
    }
    std::string why;
    return platform::WriteFileAtomically(path, image, why) ? nullptr : kFileNotWritten;
}

void CorvixMousePage::Write(int code) {
    // Nothing staged or saved without a mouse: the driver mode's word would
    // otherwise be stored for a mouse that never got it.
    if (!IsConnected()) {
        Hand([](News& news) { news.writeDone = true; }, true);
        return;
    }
    const char* failed = nullptr;
    bool readAgain = false;
    switch (code) {
        case kCorvixCommit:
            if (Open() != 0)
                failed = kNotOpened;
            else if (!link_->Commit(work_.model))
                failed = kWriteFailed;
            else if (family_.driverMode)
                StoreLedDpiWord(work_.model);
            break;
        case kCorvixSaveFile:
            failed = SaveMouseToFile(work_.filePath);
            // The Corvix takes its saved file back, so that mouse and file agree.
            if (!failed && !family_.driverMode) {
                failed = WriteFileToMouse(work_.filePath);
                readAgain = true;
            }
            break;
        case kCorvixImportFile:
        case kCorvixDefault1:
        case kCorvixDefault2:
        case kCorvixDefault3:
            failed = WriteFileToMouse(work_.filePath);
            readAgain = true;
            break;
        default:
            break;
    }
    if (failed) Hand([&](News& news) { news.notices.push_back(failed); }, false);
    if (readAgain && !failed) {
        if (family_.driverMode) StoreLedDpiWord(work_.model);
        ConnectAndRead();
    }
    Hand([](News& news) { news.writeDone = true; }, true);
}

void CorvixMousePage::Hand(const std::function<void(News&)>& fill, bool post) {
    inbox_.Hand(fill);
    if (post) kit::PostMessage(owner(), shell::kMsgPageRefresh, static_cast<kit::WPARAM>(family()));
}

// ---- Back on the user-interface thread ----------------------------------

bool CorvixMousePage::TakeNews() {
    News news = inbox_.Take();
    if (news.model) model_ = std::move(*news.model);
    if (news.writeDone) SetPageEnabled(IsConnected());
    for (const std::string& key : news.notices)
        if (services_.inform) services_.inform(owner(), shell::Localisation::LookUp(key));
    return news.model.has_value() || news.writeDone;
}

}  // namespace families
