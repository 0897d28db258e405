#pragma once
// The page's file buttons: restore one of the three default configurations,
// save the mouse's configuration to a file, load one from a file, and the
// page's web link.

#include <array>
#include <functional>
#include <string>

#include "mouse/quoll_page_context.h"
#include "platform/file_dialogs.h"
#include "shell/notify_router.h"

namespace mouse {

class FileActions {
  public:
    struct Services {
        platform::FileDialogs* dialogs = nullptr;
        // Asks the user (OK / Cancel) with the text of a language key.
        std::function<bool(const std::string& textKey)> confirm;
        std::function<bool(const std::string& url)> openLink;
    };

    // The three reset buttons: their name pattern (%d is 1..3) and the
    // request each raises.
    struct ResetButtons {
        std::string pattern;
        std::array<int, 3> codes{};
    };
    // The requests the save and import buttons raise.
    struct FileCodes {
        int save;
        int import;
    };

    // The Quoll page's buttons ("reset_data_Quoll_1" raises WRITE_RESET_1, ...).
    FileActions(MousePageContext& context, std::string suffix, Services services);
    FileActions(MousePageContext& context, std::string suffix, Services services,
                ResetButtons resets);
    FileActions(MousePageContext& context, std::string suffix, Services services,
                ResetButtons resets, FileCodes files);

    void AddRoutes(shell::NotifyRouter& router);

    // The dialogs' settings: *.bin files, the program's title.
    static platform::FileDialogOptions DialogOptions();

  private:
    void OnReset(int number);
    void OnSave();
    void OnImport();

    MousePageContext& context_;
    const std::string suffix_;
    Services services_;
    ResetButtons resets_;
    FileCodes files_;
};

}  // namespace mouse
