/*
 * Reads an XML layout into a tree of Node values and only then walks that tree to create controls,
 * so a parse error builds nothing. Create reads a file within size bounds and passes its bytes to
 * CreateFromString, which runs ParseXml and then Build. Build hands the root to ParseChildren,
 * which recurses once per element and calls Include to parse another file and build it in place. A
 * Scope travels down this recursion and carries the source name, include depth, nesting and
 * suffix. Fail keeps the first error in m_error, every loop stops once it is set, and a set
 * m_error makes CreateFromString drop the whole tree.
 */
#include "kit/core/dialog_builder.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>

#include "kit/core/bounded_file.h"
#include "kit/core/container_ui.h"
#include "kit/core/control_factory.h"
#include "kit/core/image_description.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"

namespace kit {

// The whole document is read before anything is built, so a file that turns
// out malformed halfway builds nothing.
struct CDialogBuilder::Node {
    std::string name;
    // Kept in document order, with duplicates; Attr and HasAttr stop at the first name that
    // matches without regard to case.
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Node> children;
    // Line of the start tag, which becomes the "file:line" part of messages.
    long long line = 0;

    // Returns an empty string both for a missing attribute and for an empty one; HasAttr tells the
    // two apart.
    std::string Attr(std::string_view key) const {
        for (auto& [k, v] : attributes)
            if (EqualsNoCase(k, key)) return v;
        return {};
    }
    bool HasAttr(std::string_view key) const {
        for (auto& [k, v] : attributes)
            if (EqualsNoCase(k, key)) return true;
        return false;
    }
};

namespace {

// Include levels allowed to stack; at this depth Include reports the include as unusable, which is
// an error for file and a warning for source.
constexpr int kMaxIncludeDepth = 8;
// Upper bound that an Include's count is clamped to.
constexpr int kMaxIncludeCount = 1000;
// Far beyond any real layout, low enough that a hostile one cannot exhaust
// the stack or the memory: elements nested in one window (includes counted),
// and controls plus include copies made by one build.
constexpr int kMaxNesting = 256;
constexpr int kMaxBuiltElements = 20000;
// Stands in a shared section's names for the suffix its Include gives.
constexpr std::string_view kSuffixPlaceholder = "{suffix}";

struct ParseResult {
    bool ok = true;
    bool overLimit = false;  // well-formed perhaps, but beyond what is built
    std::string error;       // "line: message"
};

// Builds the tree with a stack of pointers to the elements still open, so the top of the stack is
// the element that receives the next child.
ParseResult ParseXml(const QByteArray& data, CDialogBuilder::Node& root) {
    QXmlStreamReader reader(data);
    std::vector<CDialogBuilder::Node*> stack;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The stack size is the number of open elements, so the 257th level is refused;
            // overLimit makes Include fail here even for an optional source.
            if (stack.size() >= static_cast<size_t>(kMaxNesting))
                return {false, true,
                        std::to_string(reader.lineNumber()) + ": elements nested deeper than " +
                            std::to_string(kMaxNesting)};
            CDialogBuilder::Node node;
            node.name = reader.name().toString().toStdString();
            node.line = reader.lineNumber();
            for (const auto& a : reader.attributes())
                node.attributes.emplace_back(a.name().toString().toStdString(), a.value().toString().toStdString());
            // The first start tag becomes root, and later elements hang below it.
            if (stack.empty()) {
                root = std::move(node);
                haveRoot = true;
                stack.push_back(&root);
            } else {
                stack.back()->children.push_back(std::move(node));
                // Pushing onto the parent's children may reallocate that vector. Its earlier
                // children have already closed, though, and no pointer to them remains on the
                // stack, so the pointers still held stay valid.
                stack.push_back(&stack.back()->children.back());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Guards the pop so an unmatched end tag cannot underflow the stack.
            if (!stack.empty()) stack.pop_back();
        }
    }
    // The loop ends at the end of the data or at the reader's first error, because atEnd is then
    // true; the error is read only here.
    if (reader.hasError())
        return {false, false, std::to_string(reader.lineNumber()) + ": " + reader.errorString().toStdString()};
    // Covers input that produced no element and no reader error.
    if (!haveRoot) return {false, false, "1: no root element"};
    return {};
}

// A path a layout names must stay inside the skin, whether or not the file
// exists: no absolute paths, no way up out of the folder.
bool NamesPlaceInsideSkin(std::string_view path) {
    QString p = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    // Backslashes become slashes so that a form like "..\x" is checked as "../x".
    p.replace('\\', '/');
    // isAbsolutePath also catches drive-letter paths, and the leading '/' check catches rooted
    // ones.
    if (QDir::isAbsolutePath(p) || p.startsWith('/')) return false;
    // cleanPath folds out ".." steps: "sub/../x" becomes "x" and is accepted, while "sub/../../x"
    // becomes "../x" and is refused.
    const QString cleaned = QDir::cleanPath(p);
    return cleaned != QStringLiteral("..") && !cleaned.startsWith(QStringLiteral("../"));
}

// What a suffix may hold: the characters of a control name.
bool IsNamePart(std::string_view text) {
    // "_Tarsel" passes; "", "a-b" and any non-ASCII byte fail.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

bool IsImageAttribute(std::string_view name) {
    constexpr std::string_view suffix = "image";
    // Matches any attribute that ends in "image" in any case, such as "bkimage", "hotimage" or
    // "Image", but not "imagesize".
    return name.size() >= suffix.size() && EqualsNoCase(name.substr(name.size() - suffix.size()), suffix);
}

}  // namespace

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

std::unique_ptr<CControlUI> CDialogBuilder::Create(std::string_view path, IDialogBuilderCallback* callback,
                                                   CPaintManagerUI* manager) {
    // Cleared here as well as in CreateFromString, so a failed open does not report the previous
    // build's messages.
    m_error.clear();
    m_warnings.clear();
    // Without a manager the path is used exactly as given.
    std::string resolved = manager ? manager->ResolvePath(path) : std::string(path);
    std::string why = "cannot open layout file";
    std::optional<QByteArray> data;
    // An empty resolved path skips the read and leaves data empty, so the default message applies.
    if (!resolved.empty()) data = ReadBoundedFile(resolved, why);
    if (!data) {
        m_error = std::string(path) + ":0: " + (why == "cannot open" ? "cannot open layout file" : why);
        std::fprintf(stderr, "layout: %s\n", m_error.c_str());
        return nullptr;
    }
    // The resolved path becomes the source name that prefixes every later message from this build.
    return CreateFromString(std::string_view(data->constData(), static_cast<size_t>(data->size())), callback, manager,
                            resolved);
}

std::unique_ptr<CControlUI> CDialogBuilder::CreateFromString(std::string_view xml, IDialogBuilderCallback* callback,
                                                             CPaintManagerUI* manager, std::string_view sourceName) {
    m_error.clear();
    m_warnings.clear();
    // The count of built controls and includes starts again for each build, so the limit applies
    // per call.
    m_built = 0;
    Node root;
    const ParseResult parsed = ParseXml(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())), root);
    if (!parsed.ok) {
        // ParseXml already gives "line: message", so this yields "source:line: message".
        m_error = std::string(sourceName) + ":" + parsed.error;
        std::fprintf(stderr, "layout: %s\n", m_error.c_str());
        return nullptr;
    }
    std::unique_ptr<CControlUI> built = Build(root, callback, manager, std::string(sourceName));
    // Build reports failure only through m_error; returning nullptr here destroys whatever part of
    // the tree was already built.
    if (!m_error.empty()) {
        std::fprintf(stderr, "layout: %s\n", m_error.c_str());
        return nullptr;
    }
    return built;
}

// Only the root Window element's attributes arrive here; unknown names are ignored, and without a
// manager nothing is applied.
void CDialogBuilder::ApplyWindowAttributes(const Node& node, CPaintManagerUI* manager) {
    if (!manager) return;
    for (auto& [name, value] : node.attributes) {
        if (EqualsNoCase(name, "size")) {
            UiSize s = ParseSize(value);
            manager->SetInitSize(s.cx, s.cy);
        } else if (EqualsNoCase(name, "caption")) {
            manager->SetCaptionRect(ParseRect(value));
        } else if (EqualsNoCase(name, "roundcorner")) {
            UiSize s = ParseSize(value);
            // A zero height takes the width, so both corner radii come out equal.
            manager->SetRoundCorner(s.cx, s.cy ? s.cy : s.cx);
        } else if (EqualsNoCase(name, "mininfo")) {
            UiSize s = ParseSize(value);
            manager->SetMinInfo(s.cx, s.cy);
        } else if (EqualsNoCase(name, "maxinfo")) {
            UiSize s = ParseSize(value);
            manager->SetMaxInfo(s.cx, s.cy);
        } else if (EqualsNoCase(name, "sizebox")) {
            manager->SetSizeBox(ParseRect(value));
        } else if (EqualsNoCase(name, "defaultfontcolor")) {
            // A colour that does not parse leaves the manager's colour as it was.
            if (auto c = ParseColor(value)) manager->SetDefaultFontColor(*c);
        } else if (EqualsNoCase(name, "disabledfontcolor")) {
            if (auto c = ParseColor(value)) manager->SetDefaultDisabledColor(*c);
        }
    }
}

// True means the element has been consumed and builds no control. Font and Default are consumed
// even without a manager, so they never reach the control factory.
bool CDialogBuilder::ApplyManagerElement(const Node& node, CPaintManagerUI* manager) {
    if (EqualsNoCase(node.name, "Font")) {
        if (!manager) return true;
        // Without an id the font takes the next index: with two custom fonts already added it gets
        // id 2. Without a size it gets 12.
        int id = node.HasAttr("id") ? ParseInt(node.Attr("id")) : manager->GetCustomFontCount();
        std::string face = node.Attr("name");
        int size = node.HasAttr("size") ? ParseInt(node.Attr("size")) : 12;
        bool bold = ParseBool(node.Attr("bold"));
        bool underline = ParseBool(node.Attr("underline"));
        bool italic = ParseBool(node.Attr("italic"));
        manager->AddFont(id, face, size, bold, underline, italic);
        if (ParseBool(node.Attr("default"))) manager->SetDefaultFont(face, size, bold, underline, italic);
        return true;
    }
    if (EqualsNoCase(node.name, "Default")) {
        // The list is stored by class name; ParseChildren applies it to each element of that class
        // before the element's own attributes.
        if (manager && node.HasAttr("name")) manager->AddDefaultAttributeList(node.Attr("name"), node.Attr("value"));
        return true;
    }
    // Elements that describe resources rather than controls.
    return EqualsNoCase(node.name, "Image") || EqualsNoCase(node.name, "Style") || EqualsNoCase(node.name, "Script");
}

// A Window root gives its attributes to the manager, and its children are built at nesting 1. Any
// other root is a control itself, so it is wrapped in a nameless Node and built as that node's
// only child at nesting 0.
std::unique_ptr<CControlUI> CDialogBuilder::Build(const Node& root, IDialogBuilderCallback* callback,
                                                  CPaintManagerUI* manager, const std::string& source) {
    std::unique_ptr<CControlUI> first;
    if (EqualsNoCase(root.name, "Window")) {
        ApplyWindowAttributes(root, manager);
        // With no parent, the first top-level control built is stored in first and becomes the
        // result.
        ParseChildren(root, nullptr, callback, manager, Scope{source, 0, 1, {}}, &first);
    } else {
        Node wrapper;
        // Copies the root and its whole subtree into the wrapper.
        wrapper.children.push_back(root);
        ParseChildren(wrapper, nullptr, callback, manager, Scope{source, 0, 0, {}}, &first);
    }
    return first;
}

bool CDialogBuilder::Fail(std::string error) {
    if (m_error.empty()) m_error = std::move(error);
    return false;
}

bool CDialogBuilder::CountBuilt(const std::string& where) {
    // Counts every control and every Include copy in this build, so the 20001st of these fails.
    // The counter keeps growing after a failure, but the build stops at the next m_error check.
    if (++m_built <= kMaxBuiltElements) return true;
    return Fail(where + ": more than " + std::to_string(kMaxBuiltElements) + " controls and includes");
}

// Checks each image attribute whose description names a file. A path that leaves the skin fails.
// So does a path that resolves but not inside the skin folder. A path that does not resolve
// passes, because a missing image only draws nothing. Without a manager nothing is checked.
bool CDialogBuilder::CheckImages(const Node& node, CPaintManagerUI* manager, const std::string& where) {
    if (!manager) return true;
    for (auto& [name, value] : node.attributes) {
        if (!IsImageAttribute(name)) continue;
        const std::string file = ImageDescription::Parse(value).file;
        if (file.empty()) continue;
        // A missing image draws nothing; one outside the skin is refused.
        const bool outside = !NamesPlaceInsideSkin(file) ||
                             (!manager->ResolvePath(file).empty() && manager->ResolveSkinPath(file).empty());
        if (outside) return Fail(where + ": image '" + file + "' is not a file inside the skin folder");
    }
    return true;
}

// The pair outlives a single build: Create and CreateFromString do not reset it.
void CDialogBuilder::SetNameSuffix(std::string from, std::string to) {
    m_suffixFrom = std::move(from);
    m_suffixTo = std::move(to);
}

std::optional<std::string> CDialogBuilder::Renamed(std::string_view attribute, const std::string& value,
                                                   const Scope& scope, const std::string& where) {
    // Only name and group values are renamed; every other attribute passes through unchanged.
    if (!(EqualsNoCase(attribute, "name") || EqualsNoCase(attribute, "group"))) return value;
    std::string renamed = value;
    if (renamed.find(kSuffixPlaceholder) != std::string::npos) {
        if (scope.suffix.empty()) {
            Fail(where + ": '" + value + "' wants a suffix, and no Include gives one");
            return std::nullopt;
        }
        // The search resumes after the inserted text, so "a{suffix}b{suffix}" with "_T" becomes
        // "a_Tb_T" in two replacements.
        for (size_t at = renamed.find(kSuffixPlaceholder); at != std::string::npos;
             at = renamed.find(kSuffixPlaceholder, at + scope.suffix.size()))
            renamed.replace(at, kSuffixPlaceholder.size(), scope.suffix);
    }
    // The builder-wide swap runs after the placeholder step. With "_Quoll" to "_Tarsel",
    // "tab_Quoll" becomes "tab_Tarsel" while "Quoll_tab" stays as it is; an empty from turns the
    // swap off.
    if (m_suffixFrom.empty() || !renamed.ends_with(m_suffixFrom)) return renamed;
    return renamed.substr(0, renamed.size() - m_suffixFrom.size()) + m_suffixTo;
}

void CDialogBuilder::Include(const Node& child, CControlUI* parent, IDialogBuilderCallback* callback,
                             CPaintManagerUI* manager, const std::string& where, const Scope& scope,
                             std::unique_ptr<CControlUI>* firstRoot) {
    // An unknown attribute fails the build even on an optional source include.
    for (auto& [key, value] : child.attributes) {
        const bool known = EqualsNoCase(key, "file") || EqualsNoCase(key, "source") || EqualsNoCase(key, "count") ||
                           EqualsNoCase(key, "suffix");
        if (!known) {
            Fail(where + ": Include has no attribute '" + key + "'");
            return;
        }
    }
    // A file the layout needs fails the build when it cannot be used; an
    // optional one is skipped with a warning.
    const bool required = child.HasAttr("file");
    // Exactly one of file and source must be given: both is an error, and neither is "names no
    // file".
    if (required == child.HasAttr("source")) {
        Fail(where + (required ? ": Include names both a file and a source" : ": Include names no file"));
        return;
    }
    const std::string path = child.Attr(required ? "file" : "source");
    // An empty file is an error at once, while an empty source goes on and is treated as unusable
    // once it cannot be resolved.
    if (required && path.empty()) {
        Fail(where + ": Include names no file");
        return;
    }
    // Without its own suffix the include inherits the outer one, so nested sections stay in the
    // same family.
    const std::string suffix = child.HasAttr("suffix") ? child.Attr("suffix") : std::string(scope.suffix);
    if (child.HasAttr("suffix") && !IsNamePart(suffix)) {
        Fail(where + ": Include suffix '" + suffix + "' is not made of letters, digits and underscores");
        return;
    }
    // Failures of the file itself go through this: they are an error for file and only a warning
    // for source.
    auto unusable = [&](std::string message) {
        if (required)
            Fail(std::move(message));
        else
            m_warnings.push_back(std::move(message));
    };

    // Checked before anything is read, so the ninth level never opens its file.
    if (scope.includeDepth >= kMaxIncludeDepth) {
        unusable(where + ": includes nested too deep");
        return;
    }
    std::string resolved = path;
    if (manager) {
        // A path that leaves the skin fails even for an optional source, as does one that resolves
        // outside the skin folder below.
        if (!NamesPlaceInsideSkin(path)) {
            Fail(where + ": include '" + path + "' is outside the skin folder");
            return;
        }
        resolved = manager->ResolvePath(path);
        if (!resolved.empty() && manager->ResolveSkinPath(path).empty()) {
            Fail(where + ": include '" + path + "' is not a file inside the skin folder");
            return;
        }
    }
    // Happens when the manager cannot resolve the path, and also for a source or file when there
    // is no manager and the path is empty.
    if (resolved.empty()) {
        unusable(where + ": cannot open include '" + path + "'");
        return;
    }
    std::string why;
    const std::optional<QByteArray> data = ReadBoundedFile(resolved, why);
    if (!data) {
        // Only "cannot open" counts as a missing file; any other reason from ReadBoundedFile fails
        // the build whether the include is required or not.
        if (why == "cannot open")
            unusable(where + ": cannot open include '" + path + "'");
        else
            Fail(resolved + ":0: " + why);
        return;
    }
    Node included;
    const ParseResult parsed = ParseXml(*data, included);
    if (!parsed.ok) {
        // An optional file that is not well-formed is only skipped; one
        // beyond the bounds never is.
        if (parsed.overLimit)
            Fail(resolved + ":" + parsed.error);
        else
            unusable(resolved + ":" + parsed.error);
        return;
    }
    // An included Window gives its children in place, its own attributes are not applied, and it
    // adds one level of nesting. Any other root is wrapped so that the root itself is built.
    const bool window = EqualsNoCase(included.name, "Window");
    Node wrapper;
    if (!window) wrapper.children.push_back(std::move(included));
    const Node& body = window ? included : wrapper;
    // inner refers to the locals resolved and suffix through string_views; both outlive every
    // ParseChildren call made in the loop below.
    const Scope inner{resolved, scope.includeDepth + 1, scope.nesting + (window ? 1 : 0), suffix};
    // count="5000" builds 1000 copies, a negative count builds none, and an absent count builds
    // one. The file is parsed once and reused for every copy.
    const int count = child.HasAttr("count") ? std::clamp(ParseInt(child.Attr("count")), 0, kMaxIncludeCount) : 1;
    // Each copy adds one to m_built besides its own controls, and the loop stops at the first
    // error.
    for (int i = 0; i < count && m_error.empty(); ++i) {
        if (!CountBuilt(where)) return;
        ParseChildren(body, parent, callback, manager, inner, firstRoot);
    }
}

void CDialogBuilder::ParseChildren(const Node& node, CControlUI* parent, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, const Scope& scope,
                                   std::unique_ptr<CControlUI>* firstRoot) {
    for (const Node& child : node.children) {
        // After a failure, no further sibling is looked at.
        if (!m_error.empty()) return;
        // Font, Default and resource elements are consumed before the nesting check and the count,
        // so they never count as controls.
        if (ApplyManagerElement(child, manager)) continue;
        const std::string where = std::string(scope.source) + ":" + std::to_string(child.line);
        // The nesting limit applies across includes, because Scope carries nesting into each
        // included file.
        if (scope.nesting >= kMaxNesting) {
            Fail(where + ": elements nested deeper than " + std::to_string(kMaxNesting));
            return;
        }

        if (EqualsNoCase(child.name, "Include")) {
            Include(child, parent, callback, manager, where, scope, firstRoot);
            continue;
        }

        // The count and the image check both come before the control is created; a failure leaves
        // no partly built control.
        if (!CountBuilt(where) || !CheckImages(child, manager, where)) return;
        std::unique_ptr<CControlUI> control = CreateBuiltinControl(child.name);
        // Built-in names win over the callback.
        if (!control && callback) control = callback->CreateControl(child.name);
        // An unknown element is skipped together with all of its children, with only a warning.
        if (!control) {
            m_warnings.push_back(where + ": unknown control '" + child.name + "'");
            continue;
        }
        CControlUI* raw = control.get();

        // Children first, then the class defaults, then the element's own
        // attributes, as layout authors expect.
        if (!child.children.empty()) {
            // Children attach to raw, so they get no firstRoot.
            Scope inner = scope;
            ++inner.nesting;
            ParseChildren(child, raw, callback, manager, inner, nullptr);
        }
        // An error among the children stops the build before this control's attributes are
        // applied.
        if (!m_error.empty()) return;
        if (manager) {
            std::string defaults = manager->GetDefaultAttributeList(child.name);
            // Class defaults go in first so that the element's own attributes, set below, override
            // them.
            if (!defaults.empty()) raw->ApplyAttributeList(defaults);
        }
        for (auto& [name, value] : child.attributes) {
            // nullopt means Fail has already recorded the error; returning here drops this
            // control.
            const std::optional<std::string> given = Renamed(name, value, scope, where);
            if (!given) return;
            raw->SetAttribute(name, *given);
        }

        // A parent that takes no children leaves a warning. At top level only the first control is
        // kept as the root.
        if (parent) {
            if (!AddParsedChild(parent, std::move(control))) {
                m_warnings.push_back(where + ": '" + std::string(parent->GetClass()) + "' takes no children");
            }
        } else if (firstRoot && !*firstRoot) {
            *firstRoot = std::move(control);
        } else {
            // For example, a Window with two top-level containers keeps the first one and warns
            // about the second.
            m_warnings.push_back(where + ": second root control ignored");
        }
    }
}

}  // namespace kit
