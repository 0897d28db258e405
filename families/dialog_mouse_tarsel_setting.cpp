/*
 * Sets up the shared mirror page for the Tarsel family: its layout, its default-file stem, six
 * lighting options and three reset buttons that all send the restore-defaults code, plus a sync
 * over the Tarsel entry points. Which default file a restore writes comes from the page state's
 * chosen button, not from the write code.
 */
#include "families/dialog_mouse_tarsel_setting.h"

#include "families/mirror_write_code.h"
#include "families/tarsel_sync.h"

using namespace families;

namespace {

MirrorFamily TarselFamily() {
    return MirrorFamily{
        shell::DeviceFamily::Tarsel,
        "Tarsel",
        "XML\\MousePage_Tarsel.xml",
        "RHMZTarselBData_Cfg",
        // Mode number -> option, in the mouse's order.
        {"result_LED_mode_Random_", "result_LED_mode_Breath_in_turn_",
         "result_LED_mode_Fixed_Color_", "result_LED_mode_Mixed_Color_",
         "result_LED_mode_DPI_Color_", "result_LED_mode_off_"},
        // Every reset button restores defaults; the button chooses the file.
        {"reset_data%d_Tarsel", {kWriteRestoreDefaults, kWriteRestoreDefaults, kWriteRestoreDefaults}},
    };
}

}  // namespace

// Both the desktop services' key dialog and the sync use the program-wide library's Tarsel entry
// points.
CDialogMouseTarselSetting::CDialogMouseTarselSetting(kit::WindowHandle owner)
    : CDialogMouseTarselSetting(owner,
                              DesktopServices(shell::DeviceFamily::Tarsel,
                                              mouse::MouseEntriesOf(shell::DeviceApi::Instance().tarsel())),
                              shell::DeviceApi::Instance().tarsel()) {}

CDialogMouseTarselSetting::CDialogMouseTarselSetting(kit::WindowHandle owner, Services services,
                                                     const shell::TarselEntryPoints& api)
    : MirrorMousePage(owner, TarselFamily(), std::make_unique<TarselSync>(api),
                      std::move(services)) {}

int CDialogMouseTarselSetting::DefaultFileOf(int code) const {
    if (code != kWriteRestoreDefaults) return 0;
    const int chosen = State().defaultFileChosen;
    // A chosen value outside 1..3 (0, for example, before any reset button was pressed) falls back
    // to file 1. Any other code writes no file at all.
    return chosen >= 1 && chosen <= 3 ? chosen : 1;
}

bool CDialogMouseTarselSetting::ReadsAgainAfter(int code) const {
    return code == kWriteReportRate || code == kWriteRestoreDefaults || code == kWriteImportFile;
}
