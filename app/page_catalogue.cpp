/*
 * Makes the device page for a tag by expanding each row of the family table into a
 * case-insensitive comparison of the tag with that row's page tag; the first row that matches
 * decides the page class, which is built for the owner window.
 */
#include "app/page_catalogue.h"

#include "families/dialog_key_setting.h"
#include "families/dialog_mouse_corvix_driver_setting.h"
#include "families/dialog_mouse_corvix_setting.h"
#include "families/dialog_mouse_tarsel_setting.h"
#include "families/dialog_mouse_vimbra_setting.h"
#include "kit/core/ui_attributes.h"
#include "quoll_page/dialog_mouse_quoll_setting.h"

namespace shell {

std::unique_ptr<DevicePage> CreateDevicePage(std::string_view tag, kit::WindowHandle owner) {
    // Every row of the family table names its page's tag and class.
#define HALVANEIT_FAMILY(id, number, slot, name, suffix, data_notice, error_notice, page_tag, page_class, ...) \
    if (kit::EqualsNoCase(tag, page_tag)) return std::make_unique<page_class>(owner);
#include "halvaneit_families.def"
    // No row matched the tag, so the caller gets no page.
    return nullptr;
}

}  // namespace shell
