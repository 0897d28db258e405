/*
 * Builds the driver-mode Corvix page by giving CorvixMousePage the CorvixDriver family, its layout
 * file and settings name, and a CorvixDriverLink over the given entry points. The one-argument
 * constructor uses the desktop services and the shell-wide entry points.
 */
#include "families/dialog_mouse_corvix_driver_setting.h"

#include "families/corvix_driver_link.h"

CDialogMouseCorvixDriverSetting::CDialogMouseCorvixDriverSetting(kit::WindowHandle owner)
    : CDialogMouseCorvixDriverSetting(owner, DesktopServices(), shell::DeviceApi::Instance().corvixDriver()) {}

CDialogMouseCorvixDriverSetting::CDialogMouseCorvixDriverSetting(kit::WindowHandle owner, Services services,
                                                                 const shell::CorvixDriverEntryPoints& api)
    : CorvixMousePage(owner,
                      families::CorvixFamily{shell::DeviceFamily::CorvixDriver, "Corvix_Driver",
                                             "XML\\MousePage_Corvix_Driver.xml", "Driver_RHMZCorvixData_Cfg", true},
                      std::make_unique<families::CorvixDriverLink>(api), std::move(services)) {}
