/*
 * Checks the whole document first as UTF-8 and as XML characters, then reads it once with a
 * recursive-descent Parser over a string_view. The Parser builds an XmlElement tree of names,
 * decoded attributes and child elements; text and CDATA are scanned for errors but not kept. Each
 * fault is thrown as a ParseError that carries a byte offset. ParseXml is the only place that
 * catches it and turns the offset into a line number, so a caller gets either a root or an error
 * string, never an exception.
 */
#include "xml_reader.h"

#include <algorithm>
#include <cstdint>

namespace vortelin::test {

// Searches in document order and returns the first matching key. The pointer stays valid only
// while attributes is not resized. Element() calls this before appending, to reject duplicate
// names.
const std::string* XmlElement::attribute(std::string_view attr) const {
    for (const auto& [key, value] : attributes)
        if (key == attr) return &value;
    return nullptr;
}

namespace {

// pos is a byte offset into the document; ParseXml clamps it to the text and counts newlines
// before it to report a line.
struct ParseError {
    size_t pos;
    std::string what;
};

// Callers pass only code points that IsXmlChar accepted, so cp is at most 0x10FFFF and never a
// surrogate. Example: 0xE9 is under 0x800, so it gives 0xC0|(0xE9>>6)=0xC3, then
// 0x80|(0xE9&0x3F)=0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Tab, newline and carriage return are the only accepted values below 0x20; surrogates, 0xFFFE,
// 0xFFFF and anything above 0x10FFFF are refused.
bool IsXmlChar(uint32_t cp) {
    if (cp == 0x9 || cp == 0xA || cp == 0xD) return true;
    if (cp < 0x20) return false;
    if (cp >= 0xD800 && cp <= 0xDFFF) return false;
    return cp != 0xFFFE && cp != 0xFFFF && cp <= 0x10FFFF;
}

// Decodes the whole document once so that a broken byte sequence is reported
// where it is, not as an odd name or entity later on.
void CheckEncoding(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        size_t len = 0;
        // The lead byte fixes the sequence length and its payload bits. Bytes 0x80–0xBF and
        // 0xF8–0xFF as a lead fall through to the error branch.
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            cp = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            cp = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            cp = b & 0x07;
            len = 4;
        } else {
            throw ParseError{i, "invalid UTF-8 lead byte"};
        }
        // Checked before any continuation byte is read, so a sequence cut off at the end never
        // reads past s.
        if (i + len > s.size()) throw ParseError{i, "truncated UTF-8 sequence"};
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80) throw ParseError{i, "invalid UTF-8 continuation byte"};
            cp = (cp << 6) | (c & 0x3F);
        }
        // Indexed by length, this rejects any code point that fits in fewer bytes. Example: lead
        // 0xC1 with continuation 0x81 gives (0x01<<6)|0x01 = 0x41, which is below 0x80.
        static constexpr uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[len]) throw ParseError{i, "overlong UTF-8 sequence"};
        if (!IsXmlChar(cp)) throw ParseError{i, "character not allowed in XML"};
        i += len;
    }
}

// Consumes s_ by moving pos_ forward; each helper either moves past what it accepted or throws,
// and nothing backtracks. s_ is only a view, so the text must outlive the Parser.
class Parser {
public:
    explicit Parser(std::string_view s) : s_(s) {}

    XmlElement Document() {
        CheckEncoding(s_);
        // Parsing starts after these three leading bytes; CheckEncoding has already accepted them
        // as one character.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
        Misc();
        if (!Starts("<")) throw ParseError{pos_, "expected the root element"};
        // Misc has already consumed the declaration, comments and space. A second root is caught
        // by the size check below, because Misc stops at its '<'.
        XmlElement root = Element(0);
        Misc();
        if (pos_ != s_.size()) throw ParseError{pos_, "content after the root element"};
        return root;
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool IsNameStart(char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
    }
    static bool IsNameChar(char c) {
        return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    // substr clamps at the end of the text, so near the end this returns false instead of reading
    // out of range.
    bool Starts(std::string_view t) const { return s_.substr(pos_, t.size()) == t; }
    // Returns whether any space was skipped; Element needs this to require white space between
    // attributes.
    bool SkipSpace() {
        const size_t start = pos_;
        while (pos_ < s_.size() && IsSpace(s_[pos_])) ++pos_;
        return pos_ != start;
    }
    void Expect(char c) {
        if (pos_ >= s_.size() || s_[pos_] != c) throw ParseError{pos_, std::string("expected '") + c + "'"};
        ++pos_;
    }
    // Returns the text before end and leaves pos_ just past end; a missing end throws at the
    // starting position.
    std::string_view SkipUntil(std::string_view end) {
        const size_t found = s_.find(end, pos_);
        if (found == std::string_view::npos) throw ParseError{pos_, "missing '" + std::string(end) + "'"};
        const auto inside = s_.substr(pos_, found - pos_);
        pos_ = found + end.size();
        return inside;
    }
    // Entered only at "<!--". A "--" inside the body is refused, and the error points at the
    // body's first character.
    void Comment() {
        pos_ += 4;
        const size_t start = pos_;
        if (SkipUntil("-->").find("--") != std::string_view::npos) throw ParseError{start, "'--' inside a comment"};
    }
    // Also consumes the XML declaration, which it treats as a processing instruction. Any other
    // "<!", such as a DOCTYPE, is an error.
    void Misc() {
        for (;;) {
            SkipSpace();
            if (Starts("<!--")) {
                Comment();
            } else if (Starts("<!")) {
                throw ParseError{pos_, "document type declarations are not accepted"};
            } else if (Starts("<?")) {
                SkipUntil("?>");
            } else {
                return;
            }
        }
    }
    // Bytes 0x80 and above count as name characters; CheckEncoding has already validated them, so
    // names are compared byte for byte.
    std::string Name() {
        if (pos_ >= s_.size() || !IsNameStart(s_[pos_])) throw ParseError{pos_, "expected a name"};
        const size_t start = pos_;
        while (pos_ < s_.size() && IsNameChar(s_[pos_])) ++pos_;
        return std::string(s_.substr(start, pos_ - start));
    }
    // Entered at '&'. A '&' with no ';' within ten bytes is reported as bare, so "Tom & Jerry"
    // fails at the '&' instead of reaching a far ';'.
    void Reference(std::string& out) {
        const size_t start = pos_++;
        const size_t semi = s_.find(';', pos_);
        if (semi == std::string_view::npos || semi - pos_ > 10) throw ParseError{start, "bare '&'"};
        const auto ref = s_.substr(pos_, semi - pos_);
        pos_ = semi + 1;
        if (ref == "amp") out += '&';
        else if (ref == "lt") out += '<';
        else if (ref == "gt") out += '>';
        else if (ref == "quot") out += '"';
        else if (ref == "apos") out += '\'';
        else if (ref.size() > 1 && ref[0] == '#') {
            // Only a lowercase 'x' marks a hexadecimal reference, as XML requires; "&#X41;" fails
            // in the digit loop.
            const bool hex = ref[1] == 'x';
            const auto digits = ref.substr(hex ? 2 : 1);
            if (digits.empty()) throw ParseError{start, "empty character reference"};
            uint32_t cp = 0;
            // The range is checked after every digit, so a long run of digits stops before cp can
            // overflow 32 bits.
            for (char c : digits) {
                int d = -1;
                if (c >= '0' && c <= '9') d = c - '0';
                else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
                if (d < 0) throw ParseError{start, "bad character reference"};
                cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
                if (cp > 0x10FFFF) throw ParseError{start, "character reference out of range"};
            }
            // A reference may not produce a character that raw text could not hold, for example
            // "&#1;".
            if (!IsXmlChar(cp)) throw ParseError{start, "character reference to a forbidden character"};
            AppendUtf8(out, cp);
        } else {
            throw ParseError{start, "unknown entity '" + std::string(ref) + "'"};
        }
    }
    // Either quote kind opens the value and only the same kind closes it, so a value in single
    // quotes may contain '"'. Bytes are copied as they are; only references are decoded.
    std::string AttributeValue() {
        if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\'')) throw ParseError{pos_, "unquoted attribute value"};
        const char quote = s_[pos_++];
        std::string value;
        for (;;) {
            if (pos_ >= s_.size()) throw ParseError{pos_, "unterminated attribute value"};
            const char c = s_[pos_];
            if (c == quote) {
                ++pos_;
                return value;
            }
            if (c == '<') throw ParseError{pos_, "'<' inside an attribute value"};
            if (c == '&') {
                Reference(value);
            } else {
                value += c;
                ++pos_;
            }
        }
    }
    // The root is depth 0, so the 66th nested level throws. This keeps the recursion bounded.
    XmlElement Element(int depth) {
        if (depth > 64) throw ParseError{pos_, "elements nested too deeply"};
        Expect('<');
        XmlElement element;
        element.name = Name();
        for (;;) {
            const bool spaced = SkipSpace();
            if (Starts("/>")) {
                pos_ += 2;
                return element;
            }
            if (Starts(">")) {
                ++pos_;
                break;
            }
            // Rejects id="*001"value="a", where no space separates the attributes.
            if (!spaced) throw ParseError{pos_, "attributes must be separated by white space"};
            const size_t at = pos_;
            std::string name = Name();
            SkipSpace();
            Expect('=');
            SkipSpace();
            std::string value = AttributeValue();
            // Checked after the value is parsed, but the error points at the attribute's name.
            if (element.attribute(name)) throw ParseError{at, "duplicate attribute '" + name + "'"};
            element.attributes.emplace_back(std::move(name), std::move(value));
        }
        std::string text;  // checked for references only; the files carry no text content
        // Loops until the matching end tag; child elements recurse, and comments, CDATA and
        // processing instructions are skipped whole.
        for (;;) {
            if (pos_ >= s_.size()) throw ParseError{pos_, "element '" + element.name + "' is not closed"};
            if (Starts("</")) {
                pos_ += 2;
                const size_t at = pos_;
                // Names are compared exactly, so "</language>" does not close "<Language>".
                if (Name() != element.name) throw ParseError{at, "end tag does not match '" + element.name + "'"};
                SkipSpace();
                Expect('>');
                return element;
            }
            if (Starts("<!--")) {
                Comment();
            } else if (Starts("<![CDATA[")) {
                pos_ += 9;
                SkipUntil("]]>");
            } else if (Starts("<!")) {
                throw ParseError{pos_, "unexpected declaration"};
            } else if (Starts("<?")) {
                SkipUntil("?>");
            } else if (Starts("<")) {
                element.children.push_back(Element(depth + 1));
            } else if (Starts("]]>")) {
                throw ParseError{pos_, "']]>' in text"};
            } else if (s_[pos_] == '&') {
                Reference(text);
            } else {
                ++pos_;
            }
        }
    }

    std::string_view s_;
    size_t pos_ = 0;
};

}  // namespace

XmlParseResult ParseXml(std::string_view text) {
    XmlParseResult result;
    try {
        result.root = Parser(text).Document();
    } catch (const ParseError& e) {
        const auto upto = text.substr(0, std::min(e.pos, text.size()));
        const auto line = 1 + std::count(upto.begin(), upto.end(), '\n');
        result.error = "line " + std::to_string(line) + ": " + e.what;
    }
    return result;
}

}  // namespace vortelin::test
