#pragma once
// CDialogBuilder: builds a control tree from an XML layout. Element names are
// matched without regard to case; names the kit does not know are offered to
// the callback. A layout that is not well-formed, goes beyond the bounds on
// file size, nesting and controls built, or names a file outside the skin
// folder builds nothing and leaves "file:line: message" in GetLastError().
//
// <Include> builds another file's controls in its place, `count` times:
//   <Include file="XML/sections/quoll_performance.xml" suffix="_Tarsel"/>
// `file` names a part the layout cannot do without: a file that is missing
// or malformed is a layout error. `source` (the older spelling) is optional:
// such a file is skipped with a warning. `suffix` gives the included file a
// family: each "{suffix}" in its names and option groups, and in those of
// the files it includes in turn, becomes that suffix, so that one section
// serves every family's page ("profile_key{suffix}_1" becomes
// "profile_key_Tarsel_1"). A nested Include may give a suffix of its own;
// "{suffix}" where no Include gave one is a layout error.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/core/control_ui.h"

namespace kit {

class CPaintManagerUI;

class IDialogBuilderCallback {
public:
    // nullptr when the name is not one of the callback's controls.
    virtual std::unique_ptr<CControlUI> CreateControl(std::string_view className) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

// A control of the kit's own by layout element name, or nullptr.
std::unique_ptr<CControlUI> CreateBuiltinControl(std::string_view className);

class CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();

    // path is resolved against the manager's resource root (or used as it is
    // without a manager). Window, Font and Default elements go to the manager.
    std::unique_ptr<CControlUI> Create(std::string_view path, IDialogBuilderCallback* callback = nullptr,
                                       CPaintManagerUI* manager = nullptr);
    std::unique_ptr<CControlUI> CreateFromString(std::string_view xml, IDialogBuilderCallback* callback = nullptr,
                                                 CPaintManagerUI* manager = nullptr,
                                                 std::string_view sourceName = "<string>");

    // Names and option groups ending in `from` end in `to` instead, so one
    // layout serves every family's copy of a sub-page ("_Quoll" -> "_Tarsel").
    void SetNameSuffix(std::string from, std::string to);

    const std::string& GetLastError() const { return m_error; }
    // Elements that were skipped (unknown names, failed includes).
    const std::vector<std::string>& GetWarnings() const { return m_warnings; }

    struct Node;

private:
    // Where the elements being built come from.
    struct Scope {
        std::string_view source;  // the file, for messages
        int includeDepth = 0;
        int nesting = 0;          // elements above, across includes
        std::string_view suffix;  // what "{suffix}" stands for; empty when no Include gave one
    };

    std::unique_ptr<CControlUI> Build(const Node& root, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                                      const std::string& source);
    void ParseChildren(const Node& node, CControlUI* parent, IDialogBuilderCallback* callback,
                       CPaintManagerUI* manager, const Scope& scope, std::unique_ptr<CControlUI>* firstRoot);
    void Include(const Node& element, CControlUI* parent, IDialogBuilderCallback* callback, CPaintManagerUI* manager,
                 const std::string& where, const Scope& scope, std::unique_ptr<CControlUI>* firstRoot);
    bool CheckImages(const Node& node, CPaintManagerUI* manager, const std::string& where);
    bool CountBuilt(const std::string& where);
    bool Fail(std::string error);  // keeps the first error; always false
    void ApplyWindowAttributes(const Node& node, CPaintManagerUI* manager);
    bool ApplyManagerElement(const Node& node, CPaintManagerUI* manager);

    // The attribute value as the built control gets it, or nullopt after
    // Fail when it asks for a suffix that no Include gave.
    std::optional<std::string> Renamed(std::string_view attribute, const std::string& value, const Scope& scope,
                                       const std::string& where);

    std::string m_error;
    std::vector<std::string> m_warnings;
    std::string m_suffixFrom;
    std::string m_suffixTo;
    int m_built = 0;
};

}  // namespace kit
