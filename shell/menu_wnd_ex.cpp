/*
 * Opens the pop-up menu of a macro list and runs it until it closes. Show creates a shadow window
 * and then the menu window; during WM_CREATE, OnCreated loads the layout chosen by the owner's
 * name, hides the commands `offers` rejects and any separators that no longer part two commands,
 * shrinks the height to match and moves the menu into the work area. A clicked command is sent to
 * the owner's paint manager as a notification named after the item. Escape, choosing an item or
 * focus moving elsewhere closes the menu, and WM_CLOSE passes the close on to the shadow.
 */
#include "shell/menu_wnd_ex.h"

#include <array>
#include <utility>

#include "halvaneit_families.h"
#include "shell/menu_placement.h"
#include "shell/shadow_wnd.h"

namespace shell {
namespace {

// A macro list: the plain one, or `familyPrefix` plus the suffix of a family
// whose page has the shared macro lists.
bool IsMacroList(std::string_view name, std::string_view plain, std::string_view familyPrefix) {
    // Matches either the plain name or the prefix followed by the suffix of a family row with
    // macroLists set; a prefix plus an unknown suffix is no macro list.
    if (name == plain) return true;
    if (!name.starts_with(familyPrefix)) return false;
    const std::string_view suffix = name.substr(familyPrefix.size());
    for (const halvaneit::FamilyRow& row : halvaneit::kFamilies)
        if (row.macroLists && row.suffix == suffix) return true;
    return false;
}
// Only these item names count as commands; any other row in a menu layout is treated as a
// separator.
constexpr std::array<std::string_view, 10> kCommands{
    "menu_Name_New",           "menu_Name_ChangeName",    "menu_Name_New_File",
    "menu_Name_Delete",        "menu_Name_Export",        "menu_Name_Import",
    "menu_Name_Export_Single", "menu_Name_Import_Single", "menu_Content_Edit",
    "menu_Content_Delete"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
    for (std::string_view n : names)
        if (n == name) return true;
    return false;
}

}  // namespace

// An empty result leaves the menu without a layout, so OnCreated falls back to a 160 x 40 window
// with no rows.
std::string_view CMenuWndEx::LayoutFor(std::string_view ownerName) {
    if (IsMacroList(ownerName, "listex", "Marco_Info_list_")) return "XML\\MarcoNameMenu.xml";
    if (IsMacroList(ownerName, "listex1", "Marco_Content_list_"))
        return "XML\\MarcoContentMenu.xml";
    return {};
}

bool CMenuWndEx::IsCommand(std::string_view itemName) {
    return Contains(kCommands, itemName);
}

CMenuWndEx::CMenuWndEx(kit::CControlUI* owner, kit::UiPoint point, Offers offers)
    : m_owner(owner), m_point(point), m_offers(std::move(offers)) {}

CMenuWndEx* CMenuWndEx::Show(kit::CControlUI* owner, int x, int y, Offers offers) {
    if (!owner || !owner->GetManager()) return nullptr;
    const kit::WindowHandle ownerWindow = owner->GetManager()->GetPaintWindow();
    // Heap-allocated because the window owns itself: OnFinalMessage deletes it, and only a failed
    // Create deletes it here.
    auto* menu = new CMenuWndEx(owner, {x, y}, std::move(offers));
    // The shadow first, so that the menu ends up above it.
    menu->m_shadow = new CShadowWnd;
    menu->m_shadowHandle =
        menu->m_shadow->Create(ownerWindow, "UIShadow", kit::WS_POPUP | kit::WS_VISIBLE,
                               kit::WS_EX_LAYERED | kit::WS_EX_TOOLWINDOW, x, y, 1, 1);
    // A shadow that fails to open is dropped; the menu still works without it.
    if (menu->m_shadowHandle == kit::WindowHandle::None) {
        delete menu->m_shadow;
        menu->m_shadow = nullptr;
    }
    const kit::WindowHandle handle = menu->Create(
        ownerWindow, "MenuWnd", kit::WS_POPUP | kit::WS_CLIPCHILDREN | kit::WS_CLIPSIBLINGS,
        kit::WS_EX_TOOLWINDOW, x, y);
    if (handle == kit::WindowHandle::None) {
        // The shadow already exists, so it is closed before the menu is deleted.
        if (menu->m_shadow) menu->m_shadow->Close();
        delete menu;
        return nullptr;
    }
    menu->ShowWindow(true, true);
    // Runs after showing so the shadow copies the menu's final window rectangle.
    menu->MoveShadow();
    return menu;
}

kit::WindowHandle CMenuWndEx::ShadowHandle() const {
    return kit::IsWindow(m_shadowHandle) ? m_shadowHandle : kit::WindowHandle::None;
}

void CMenuWndEx::OnCreated() {
    m_pm.Init(this);
    m_pm.SetResourceRoot(kit::CPaintManagerUI::GetResourcePath());
    const std::string_view layout = LayoutFor(m_owner->GetName());
    if (!layout.empty()) {
        kit::CDialogBuilder builder;
        if (auto root = builder.Create(layout, nullptr, &m_pm)) m_pm.AttachDialog(std::move(root));
    }
    m_pm.AddNotifier(this);
    m_pm.SetRoundCorner(3, 3);
    kit::UiSize size = m_pm.GetInitSize();
    if (size.cx <= 0 || size.cy <= 0) size = {160, 40};
    // Each hidden row gives back its fixed height plus the child padding; e.g. two hidden 30-pixel
    // rows with padding 2 shrink a 200-pixel menu to 136.
    if (const int hidden = HideWhatDoesNotApply(); hidden > 0) {
        size.cy -= hidden;
        m_pm.SetInitSize(size.cx, size.cy);
    }
    // Placed after shrinking, so the work-area check uses the height the menu really has.
    const kit::UiPoint at = PlaceMenu(m_point, size, kit::CPaintManagerUI::GetWorkArea(m_point));
    ResizeClient(size.cx, size.cy);
    MoveWindow(at.x, at.y);
}

int CMenuWndEx::HideWhatDoesNotApply() {
    auto* rows = dynamic_cast<kit::CContainerUI*>(m_pm.GetRoot());
    if (!rows || !m_offers) return 0;
    int hidden = 0;
    auto hide = [&](kit::CControlUI* row) {
        row->SetVisible(false);
        hidden += row->GetFixedHeight() + rows->GetChildPadding();
    };
    // First pass: hide the commands the caller does not offer.
    for (int i = 0; i < rows->GetCount(); ++i) {
        kit::CControlUI* row = rows->GetItemAt(i);
        if (IsCommand(row->GetName()) && !m_offers(row->GetName())) hide(row);
    }
    // A separator parts two groups of commands: alone it only takes room.
    kit::CControlUI* lastShown = nullptr;
    // Second pass: a visible separator is kept only when the last kept row is a command. For rows
    // [sep, A, sep, sep, B, sep], the first separator and the third row are hidden here, and the
    // trailing one is hidden after the loop.
    for (int i = 0; i < rows->GetCount(); ++i) {
        kit::CControlUI* row = rows->GetItemAt(i);
        if (!row->IsVisible() || IsCommand(row->GetName())) {
            if (row->IsVisible()) lastShown = row;
            continue;
        }
        if (!lastShown || !IsCommand(lastShown->GetName()))
            hide(row);
        else
            lastShown = row;
    }
    // A separator left as the last kept row has nothing below it, so it goes too.
    if (lastShown && !IsCommand(lastShown->GetName())) hide(lastShown);
    return hidden;
}

void CMenuWndEx::MoveShadow() {
    if (!kit::IsWindow(m_shadowHandle) || !m_shadow) return;
    m_shadow->Place(GetWindowRect());
}

void CMenuWndEx::Notify(kit::TNotifyUI& msg) {
    // Selecting an item also closes the menu, whether or not it is a command.
    if (msg.IsType(kit::DUI_MSGTYPE_ITEMSELECT)) {
        Close();
        return;
    }
    if (!msg.IsType(kit::DUI_MSGTYPE_CLICK) || !msg.pSender) return;
    const std::string& item = msg.pSender->GetName();
    if (!IsCommand(item)) return;
    // The item's name becomes the notification type, so the owner's window handles each command by
    // its name.
    if (kit::CPaintManagerUI* ownerPm = m_owner->GetManager())
        ownerPm->SendNotify(m_owner, item, 0, 0, true);
    // A command is an answer: the menu has done its job.
    Close();
}

kit::LRESULT CMenuWndEx::HandleMessage(kit::UINT uMsg, kit::WPARAM wParam, kit::LPARAM lParam) {
    switch (uMsg) {
        case kit::WM_CREATE:
            OnCreated();
            return 0;
        case kit::WM_MOVE:
            MoveShadow();
            break;
        case kit::WM_SIZE:
            if (!IsMinimized()) MoveShadow();
            break;
        case kit::WM_KILLFOCUS: {
            const auto to = static_cast<kit::WindowHandle>(wParam);
            // Focus passed to the shadow is taken back; focus going anywhere else closes the menu.
            if (to != kit::WindowHandle::None && to == m_shadowHandle) {
                ShowWindow(true, true);  // the shadow hands the focus back
                return 0;
            }
            if (to != GetHWND()) Close();
            return 0;
        }
        case kit::WM_KEYDOWN:
        case kit::WM_SYSKEYDOWN:
            if (wParam == kit::VK_ESCAPE) Close();
            // Returning here keeps key presses from reaching the paint manager.
            return 0;  // no other key does anything in a menu
        case kit::WM_MOUSEWHEEL:
            return 0;
        case kit::WM_CLOSE:
            // The handle and pointer are cleared so that a later move or resize no longer places
            // the closed shadow.
            if (kit::IsWindow(m_shadowHandle)) kit::PostMessage(m_shadowHandle, kit::WM_CLOSE);
            m_shadowHandle = kit::WindowHandle::None;
            m_shadow = nullptr;
            break;
        default:
            break;
    }
    kit::LRESULT result = 0;
    // Messages not consumed above go to the menu's controls first, then to the base window.
    if (m_pm.MessageHandler(uMsg, wParam, lParam, result)) return result;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

}  // namespace shell
