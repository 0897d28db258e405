/*
 * Sets up the shared mirror page for the Vimbra family: seven numbered lighting options, three
 * reset buttons each with its own write code and so its own default file, and a combo-key panel
 * over the page's context. The sync starts with no mode names. BindExtras fills them in from the
 * layout's option user data once the controls exist, then binds the panel.
 */
#include "families/dialog_mouse_vimbra_setting.h"

#include "families/mirror_write_code.h"
#include "families/vimbra_sync.h"

using namespace families;

namespace {

constexpr int kVimbraModes = 7;

MirrorFamily VimbraFamily() {
    std::vector<std::string> stems;
    // The stems run from result_LED_mode_0_ to result_LED_mode_6_, so each stem's position equals
    // its mode number.
    for (int mode = 0; mode < kVimbraModes; ++mode)
        stems.push_back("result_LED_mode_" + std::to_string(mode) + "_");
    return MirrorFamily{
        shell::DeviceFamily::Vimbra,
        "Vimbra",
        "XML\\MousePage_Vimbra.xml",
        "RHMZVimbrixData_Cfg",
        stems,
        {"reset_data_Vimbra_%d", {kWriteRestoreDefaults, kWriteDefaultFile2, kWriteDefaultFile3}},
    };
}

}  // namespace

CDialogMouseVimbraSetting::CDialogMouseVimbraSetting(kit::WindowHandle owner)
    : CDialogMouseVimbraSetting(owner,
                              DesktopServices(shell::DeviceFamily::Vimbra,
                                              mouse::MouseEntriesOf(shell::DeviceApi::Instance().vimbra())),
                              shell::DeviceApi::Instance().vimbra()) {}

CDialogMouseVimbraSetting::CDialogMouseVimbraSetting(kit::WindowHandle owner, Services services,
                                                     const shell::VimbraEntryPoints& api)
    : MirrorMousePage(owner, VimbraFamily(),
                      std::make_unique<VimbraSync>(api, std::vector<std::string>{}),
                      std::move(services)),
      combos_(Context()) {}

CDialogMouseVimbraSetting::~CDialogMouseVimbraSetting() = default;

void CDialogMouseVimbraSetting::BindExtras(shell::ControlLookup& lookup) {
    // Each mode's name is its option's user data ("RGB", ...).
    std::vector<std::string> names;
    for (int mode = 0; mode < kVimbraModes; ++mode) {
        const kit::CControlUI* option =
            lookup.FindAny("result_LED_mode_" + std::to_string(mode) + "_Vimbra");
        // A missing option leaves an empty name in its slot, so each position still matches its
        // mode number.
        names.push_back(option ? option->GetUserData() : std::string());
    }
    // This downcast relies on the constructor having given the base a VimbraSync.
    static_cast<VimbraSync&>(Sync()).SetModeNames(std::move(names));
    combos_.Bind(lookup);
}

void CDialogMouseVimbraSetting::AddExtraRoutes(shell::NotifyRouter& router) {
    combos_.AddRoutes(router);
}

void CDialogMouseVimbraSetting::RefreshExtras() { combos_.Refresh(); }

int CDialogMouseVimbraSetting::DefaultFileOf(int code) const {
    switch (code) {
        case kWriteRestoreDefaults:
            return 1;
        case kWriteDefaultFile2:
            return 2;
        case kWriteDefaultFile3:
            return 3;
        default:
            return 0;
    }
}

bool CDialogMouseVimbraSetting::ReadsAgainAfter(int code) const {
    // DefaultFileOf is non-zero for exactly the three restore codes, so every restore is followed
    // by a read.
    return code == kWriteReportRate || code == kWriteImportFile || DefaultFileOf(code) != 0;
}
