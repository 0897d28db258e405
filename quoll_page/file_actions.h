#pragma once
// The page's file buttons: restore one of the three default configurations,
// save the mouse's configuration to a file, load one from a file, and the
// page's web link.

#include <functional>
#include <string>

#include "platform/file_dialogs.h"
#include "quoll_page/quoll_page_context.h"
#include "shell/notify_router.h"

namespace quoll_page {

class FileActions {
  public:
    struct Services {
        platform::FileDialogs* dialogs = nullptr;
        // Asks the user (OK / Cancel) with the text of a language key.
        std::function<bool(const std::string& textKey)> confirm;
        std::function<bool(const std::string& url)> openLink;
    };

    FileActions(QuollPageContext& context, std::string suffix, Services services);

    void AddRoutes(shell::NotifyRouter& router);

    // The dialogs' settings: *.bin files, the program's title.
    static platform::FileDialogOptions DialogOptions();

  private:
    void OnReset(int number);
    void OnSave();
    void OnImport();

    QuollPageContext& context_;
    const std::string suffix_;
    Services services_;
};

}  // namespace quoll_page
