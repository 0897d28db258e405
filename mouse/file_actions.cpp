/*
 * Turns clicks on a page's reset, save, import and web buttons into requests. A handler stores the
 * chosen reset number or file path in the shared page state, then calls requestWrite with a code
 * fixed at construction. The shorter constructors fill in the defaults: the pattern
 * "reset_data_<suffix>_%d" with WRITE_RESET_1 to 3, and WRITE_SAVE_FILE and WRITE_IMPORT_FILE.
 * Missing services change behaviour. Without dialogs, save and import do nothing; without confirm,
 * a reset goes ahead unasked; without openLink, the web button does nothing.
 */
#include "mouse/file_actions.h"

#include "kit/ui_lib.h"
#include "mouse/quoll_write_kind.h"
#include "shell/localisation.h"

namespace mouse {
namespace {
constexpr const char* kDialogTitleKey = "*480";
constexpr const char* kConfirmResetKey = "*481";
}  // namespace

// `suffix` is copied, not moved, because it is both concatenated and passed on, and the order in
// which arguments are evaluated is unspecified.
FileActions::FileActions(MousePageContext& context, std::string suffix, Services services)
    : FileActions(context, suffix, std::move(services),
                  ResetButtons{"reset_data_" + suffix + "_%d",
                               {WRITE_RESET_1, WRITE_RESET_2, WRITE_RESET_3}}) {}

FileActions::FileActions(MousePageContext& context, std::string suffix, Services services,
                         ResetButtons resets)
    : FileActions(context, std::move(suffix), std::move(services), std::move(resets),
                  FileCodes{WRITE_SAVE_FILE, WRITE_IMPORT_FILE}) {}

FileActions::FileActions(MousePageContext& context, std::string suffix, Services services,
                         ResetButtons resets, FileCodes files)
    : context_(context),
      suffix_(std::move(suffix)),
      services_(std::move(services)),
      resets_(std::move(resets)),
      files_(files) {}

platform::FileDialogOptions FileActions::DialogOptions() {
    platform::FileDialogOptions options;
    options.title = shell::Localisation::LookUp(kDialogTitleKey);
    options.filterName = "Bin File";
    options.pattern = "*.bin";
    options.defaultSuffix = "bin";
    return options;
}

void FileActions::AddRoutes(shell::NotifyRouter& router) {
    using kit::TNotifyUI;
    router.Add(kit::DUI_MSGTYPE_CLICK, resets_.pattern,
               [this](TNotifyUI&, int n) { OnReset(n); }, 1, 3);
    router.Add(kit::DUI_MSGTYPE_CLICK, "save_data_" + suffix_, [this](TNotifyUI&, int) { OnSave(); });
    router.Add(kit::DUI_MSGTYPE_CLICK, "import_data_" + suffix_,
               [this](TNotifyUI&, int) { OnImport(); });
    // The link comes from the clicked button's user data; an empty one opens nothing.
    router.Add(kit::DUI_MSGTYPE_CLICK, "web_data_" + suffix_, [this](TNotifyUI& msg, int) {
        const std::string& url = msg.pSender->GetUserData();
        if (!url.empty() && services_.openLink) services_.openLink(url);
    });
}

void FileActions::OnReset(int number) {
    // Everything the mouse holds is replaced: ask first.
    if (services_.confirm && !services_.confirm(kConfirmResetKey)) return;
    // The state is set before the request so that whatever handles the request finds the chosen
    // number. For example, button 2 sends codes[1].
    context_.state.defaultFileChosen = number;
    context_.requestWrite(resets_.codes[static_cast<std::size_t>(number - 1)]);
}

void FileActions::OnSave() {
    if (!services_.dialogs) return;
    const std::optional<std::string> path = services_.dialogs->saveFile(DialogOptions());
    // A cancelled dialog or an empty path raises no request and leaves filePath unchanged.
    if (!path || path->empty()) return;
    context_.state.filePath = *path;
    context_.requestWrite(files_.save);
}

void FileActions::OnImport() {
    if (!services_.dialogs) return;
    const std::optional<std::string> path = services_.dialogs->openFile(DialogOptions());
    if (!path || path->empty()) return;
    context_.state.filePath = *path;
    context_.requestWrite(files_.import);
}

}  // namespace mouse
