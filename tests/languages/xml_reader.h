#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vortelin::test {

// A small strict XML reader for checking the shipped language files without a
// GUI toolkit. It accepts the subset those files need (declaration, comments,
// processing instructions, elements, attributes, text, CDATA, the five named
// entities and character references) and rejects everything that is not
// well-formed within that subset, including invalid UTF-8 and DOCTYPEs.
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // document order, decoded
    std::vector<XmlElement> children;

    const std::string* attribute(std::string_view attr) const;
};

struct XmlParseResult {
    std::optional<XmlElement> root;  // set only when the document is well-formed
    std::string error;               // "line N: what" when it is not
};

XmlParseResult ParseXml(std::string_view text);

}  // namespace vortelin::test
