#include "kit/core/dialog_builder.h"

#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>

#include "kit/core/container_ui.h"
#include "kit/core/control_factory.h"
#include "kit/core/paint_manager_ui.h"
#include "kit/core/ui_attributes.h"

namespace kit {

// The whole document is read before anything is built, so a file that turns
// out malformed halfway builds nothing.
struct CDialogBuilder::Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Node> children;
    long long line = 0;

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

constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxIncludeCount = 1000;

bool ParseXml(const QByteArray& data, CDialogBuilder::Node& root, std::string& error) {
    QXmlStreamReader reader(data);
    std::vector<CDialogBuilder::Node*> stack;
    bool haveRoot = false;
    while (!reader.atEnd()) {
        auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            CDialogBuilder::Node node;
            node.name = reader.name().toString().toStdString();
            node.line = reader.lineNumber();
            for (const auto& a : reader.attributes())
                node.attributes.emplace_back(a.name().toString().toStdString(), a.value().toString().toStdString());
            if (stack.empty()) {
                root = std::move(node);
                haveRoot = true;
                stack.push_back(&root);
            } else {
                stack.back()->children.push_back(std::move(node));
                stack.push_back(&stack.back()->children.back());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!stack.empty()) stack.pop_back();
        }
    }
    if (reader.hasError()) {
        error = std::to_string(reader.lineNumber()) + ": " + reader.errorString().toStdString();
        return false;
    }
    if (!haveRoot) {
        error = "1: no root element";
        return false;
    }
    return true;
}

}  // namespace

CDialogBuilder::CDialogBuilder() = default;
CDialogBuilder::~CDialogBuilder() = default;

std::unique_ptr<CControlUI> CDialogBuilder::Create(std::string_view path, IDialogBuilderCallback* callback,
                                                   CPaintManagerUI* manager) {
    m_error.clear();
    m_warnings.clear();
    std::string resolved = manager ? manager->ResolvePath(path) : std::string(path);
    QFile file(QString::fromStdString(resolved.empty() ? std::string(path) : resolved));
    if (resolved.empty() || !file.open(QIODevice::ReadOnly)) {
        m_error = std::string(path) + ":0: cannot open layout file";
        std::fprintf(stderr, "layout: %s\n", m_error.c_str());
        return nullptr;
    }
    QByteArray data = file.readAll();
    return CreateFromString(std::string_view(data.constData(), static_cast<size_t>(data.size())), callback, manager,
                            resolved);
}

std::unique_ptr<CControlUI> CDialogBuilder::CreateFromString(std::string_view xml, IDialogBuilderCallback* callback,
                                                             CPaintManagerUI* manager, std::string_view sourceName) {
    m_error.clear();
    m_warnings.clear();
    Node root;
    std::string error;
    if (!ParseXml(QByteArray(xml.data(), static_cast<qsizetype>(xml.size())), root, error)) {
        m_error = std::string(sourceName) + ":" + error;
        std::fprintf(stderr, "layout: %s\n", m_error.c_str());
        return nullptr;
    }
    return Build(root, callback, manager, std::string(sourceName));
}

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
            if (auto c = ParseColor(value)) manager->SetDefaultFontColor(*c);
        } else if (EqualsNoCase(name, "disabledfontcolor")) {
            if (auto c = ParseColor(value)) manager->SetDefaultDisabledColor(*c);
        }
    }
}

bool CDialogBuilder::ApplyManagerElement(const Node& node, CPaintManagerUI* manager) {
    if (EqualsNoCase(node.name, "Font")) {
        if (!manager) return true;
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
        if (manager && node.HasAttr("name")) manager->AddDefaultAttributeList(node.Attr("name"), node.Attr("value"));
        return true;
    }
    // Elements that describe resources rather than controls.
    return EqualsNoCase(node.name, "Image") || EqualsNoCase(node.name, "Style") || EqualsNoCase(node.name, "Script");
}

std::unique_ptr<CControlUI> CDialogBuilder::Build(const Node& root, IDialogBuilderCallback* callback,
                                                  CPaintManagerUI* manager, const std::string& source) {
    std::unique_ptr<CControlUI> first;
    if (EqualsNoCase(root.name, "Window")) {
        ApplyWindowAttributes(root, manager);
        ParseChildren(root, nullptr, callback, manager, source, 0, &first);
    } else {
        Node wrapper;
        wrapper.children.push_back(root);
        ParseChildren(wrapper, nullptr, callback, manager, source, 0, &first);
    }
    return first;
}

void CDialogBuilder::ParseChildren(const Node& node, CControlUI* parent, IDialogBuilderCallback* callback,
                                   CPaintManagerUI* manager, const std::string& source, int depth,
                                   std::unique_ptr<CControlUI>* firstRoot) {
    for (const Node& child : node.children) {
        if (ApplyManagerElement(child, manager)) continue;
        const std::string where = source + ":" + std::to_string(child.line);

        if (EqualsNoCase(child.name, "Include")) {
            if (depth >= kMaxIncludeDepth) {
                m_warnings.push_back(where + ": includes nested too deep");
                continue;
            }
            std::string path = child.Attr("source");
            std::string resolved = manager ? manager->ResolvePath(path) : path;
            QFile file(QString::fromStdString(resolved));
            Node included;
            std::string error;
            if (resolved.empty() || !file.open(QIODevice::ReadOnly)) {
                m_warnings.push_back(where + ": cannot open include '" + path + "'");
                continue;
            }
            if (!ParseXml(file.readAll(), included, error)) {
                m_warnings.push_back(resolved + ":" + error);
                continue;
            }
            int count = child.HasAttr("count") ? std::clamp(ParseInt(child.Attr("count")), 0, kMaxIncludeCount) : 1;
            for (int i = 0; i < count; ++i) {
                if (EqualsNoCase(included.name, "Window")) {
                    ParseChildren(included, parent, callback, manager, resolved, depth + 1, firstRoot);
                } else {
                    Node wrapper;
                    wrapper.children.push_back(included);
                    ParseChildren(wrapper, parent, callback, manager, resolved, depth + 1, firstRoot);
                }
            }
            continue;
        }

        std::unique_ptr<CControlUI> control = CreateBuiltinControl(child.name);
        if (!control && callback) control = callback->CreateControl(child.name);
        if (!control) {
            m_warnings.push_back(where + ": unknown control '" + child.name + "'");
            continue;
        }
        CControlUI* raw = control.get();

        // Children first, then the class defaults, then the element's own
        // attributes, as layout authors expect.
        if (!child.children.empty()) ParseChildren(child, raw, callback, manager, source, depth, nullptr);
        if (manager) {
            std::string defaults = manager->GetDefaultAttributeList(child.name);
            if (!defaults.empty()) raw->ApplyAttributeList(defaults);
        }
        for (auto& [name, value] : child.attributes) raw->SetAttribute(name, value);

        if (parent) {
            if (!AddParsedChild(parent, std::move(control))) {
                m_warnings.push_back(where + ": '" + std::string(parent->GetClass()) + "' takes no children");
            }
        } else if (firstRoot && !*firstRoot) {
            *firstRoot = std::move(control);
        } else {
            m_warnings.push_back(where + ": second root control ignored");
        }
    }
}

}  // namespace kit
