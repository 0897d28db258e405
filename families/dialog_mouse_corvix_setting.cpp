/*
 * Builds the Corvix mouse page by giving CorvixMousePage the Corvix family, its layout file and
 * settings name, and a CorvixMouseLink over the given entry points. The one-argument constructor
 * uses the desktop services and the shell's entry points.
 */
#include "families/dialog_mouse_corvix_setting.h"

#include "families/corvix_mouse_link.h"

CDialogMouseCorvixSetting::CDialogMouseCorvixSetting(kit::WindowHandle owner)
    : CDialogMouseCorvixSetting(owner, DesktopServices(), shell::DeviceApi::Instance().corvix()) {}

CDialogMouseCorvixSetting::CDialogMouseCorvixSetting(kit::WindowHandle owner, Services services,
                                                     const shell::CorvixEntryPoints& api)
    : CorvixMousePage(owner,
                      families::CorvixFamily{shell::DeviceFamily::Corvix, "Corvix", "XML\\MousePage_Corvix.xml",
                                             "RHMZCorvixData_Cfg", false},
                      std::make_unique<families::CorvixMouseLink>(api), std::move(services)) {}
