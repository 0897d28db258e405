/*
 * Builds the desktop's set of page services: the desktop file dialogs, the modal message box for
 * both questions and messages, the toast for confirmations and the link opener. defaultFileFolder
 * stays empty.
 */
#include "shell/page_services.h"

#include "platform/link_opener.h"
#include "shell/toast.h"
#include "shell/warrning_message.h"

namespace shell {

PageServices DesktopPageServices() {
    PageServices services;
    services.dialogs = platform::makeDesktopFileDialogs();
    services.confirm = [](kit::WindowHandle owner, const std::string& text) {
        return WarrningMessage::Show(owner, text);
    };
    // The box's answer is dropped, since a message only needs acknowledging.
    services.inform = [](kit::WindowHandle owner, const std::string& text) { WarrningMessage::Show(owner, text); };
    services.toast = [](kit::WindowHandle owner, const std::string& text) { Toast::Show(owner, text); };
    services.openLink = [](const std::string& url) { return platform::LinkOpener().open(url); };
    return services;
}

}  // namespace shell
