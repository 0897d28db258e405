// Checks the shipped language files: every file loads, every file carries the
// same keys as English.xml, the texts are really translated, and the few texts
// the code compares (the letter-moving language, the fire-key captions) are
// right in each language.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "xml_reader.h"

namespace vortelin::test {
namespace {

struct LanguageChoice {
    const char* file;
    const char* display_name;  // what the language choice shows and the shell keeps as the language name
};

constexpr std::array<LanguageChoice, 15> kLanguages = {{
    {"CA-French.xml", "Français (Canada)"},
    {"Denmark.xml", "Dansk"},
    {"English.xml", "English"},
    {"EU-French.xml", "Français"},
    {"Finland.xml", "Suomi"},
    {"Germany.xml", "Deutsch"},
    {"Norway.xml", "Norsk"},
    {"Poland.xml", "Polski"},
    {"Portuguese.xml", "Português"},
    {"Russian.xml", "Русский"},
    {"SC.xml", "简体中文"},
    {"Spanish.xml", "Español"},
    {"Sweden.xml", "Svenska"},
    {"TC.xml", "繁體中文"},
    {"Thailand.xml", "ไทย"},
}};

// Keys the program's code and layouts look up; each must be in English.xml.
const std::set<std::string>& RequiredKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> k;
        auto add = [&k](int n) {
            const std::string digits = std::to_string(n);
            k.insert("*" + std::string(3 - digits.size(), '0') + digits);
        };
        for (int n : {15, 16, 17, 42, 43, 54, 55, 56, 78, 79, 80, 81, 83, 88, 115, 116, 131, 183, 195, 196, 200}) add(n);
        for (int n = 19; n <= 36; ++n)
            if (n != 26) add(n);
        for (int n = 89; n <= 106; ++n) add(n);
        for (int n = 119; n <= 130; ++n) add(n);
        for (int n = 300; n <= 325; ++n) add(n);
        for (int n = 400; n <= 469; ++n) add(n);  // the Quoll page
        for (int n = 480; n <= 495; ++n) add(n);  // the mouse pages' questions and messages
        for (int n = 850; n <= 873; ++n) add(n);  // the Tarsel and Vimbra pages
        for (int n = 874; n <= 891; ++n) add(n);  // the Corvix pages
        for (int n = 900; n <= 927; ++n) add(n);  // the keyboard page
        for (int n = 940; n <= 943; ++n) add(n);  // the fire-macro presets beyond seven, staged edits
        for (int n = 500; n <= 504; ++n) add(n);  // colour picker
        for (int n = 800; n <= 830; ++n) add(n);  // the macro pages and the step editor
        for (int n = 970; n <= 986; ++n) add(n);  // the keyboard page's macro slots
        return k;
    }();
    return keys;
}

// Texts that stay the same in (nearly) every language: the product name, the
// fire-macro presets (weapon names), the letter-moving language (compared with
// a display name, not shown), OK and the report rates (figures and a unit).
const std::set<std::string> kSameInEveryLanguage = {"*088", "*100", "*101", "*102", "*103", "*104", "*105",
                                                    "*106", "*200", "*308", "*436", "*437", "*438", "*439"};

// Loan words that a language may share with English ("Macro", "Multimedia", ...).
constexpr size_t kMaxSharedWithEnglish = 4;

// Sentences shown in message boxes, the start-up box, the pointer hint and the keyboard help; the rest sits on
// buttons, list items and labels and must stay short.
const std::set<std::string> kSentences = {"*081", "*083", "*183", "*305", "*311", "*312",
                                          "*449", "*481", "*482", "*483", "*484", "*485",
                                          "*486", "*487", "*488", "*489", "*490", "*491",
                                          "*492", "*493", "*494", "*495",
                                          "*801", "*820", "*821", "*822", "*823", "*824",
                                          "*825", "*826", "*827", "*828", "*829", "*831", "*832",
                                          "*872", "*873", "*890",
                                          "*326", "*901", "*922", "*923", "*924", "*927",
                                          "*943", "*974", "*980", "*981", "*982", "*983", "*984", "*985", "*987",
                                          "*610", "*611", "*612", "*613", "*616", "*620", "*624", "*627"};
constexpr size_t kMaxCaptionLength = 30;

// Names the parameter in CTest output by its file instead of its bytes.
void PrintTo(const LanguageChoice& choice, std::ostream* os) { *os << choice.file; }

std::string LanguagesDir() { return VORTELIN_LANGUAGES_DIR; }

struct LanguageFile {
    std::string error;                     // read or parse error, empty when loaded
    std::vector<std::string> order;        // ids in document order
    std::map<std::string, std::string> texts;
    std::string root_name;
    std::vector<std::string> stray;        // children that are not a Text with id and value
};

LanguageFile Load(const std::string& file) {
    LanguageFile out;
    std::ifstream in(LanguagesDir() + "/" + file, std::ios::binary);
    if (!in) {
        out.error = "cannot open " + file;
        return out;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    auto parsed = ParseXml(buffer.str());
    if (!parsed.root) {
        out.error = file + ": " + parsed.error;
        return out;
    }
    out.root_name = parsed.root->name;
    for (const auto& child : parsed.root->children) {
        const std::string* id = child.attribute("id");
        const std::string* value = child.attribute("value");
        if (child.name != "Text" || !id || !value || child.attributes.size() != 2) {
            out.stray.push_back(child.name + (id ? " " + *id : std::string()));
            continue;
        }
        out.order.push_back(*id);
        out.texts[*id] = *value;
    }
    return out;
}

const LanguageFile& English() {
    static const LanguageFile english = Load("English.xml");
    return english;
}

size_t CodePoints(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

TEST(XmlReader, RejectsDocumentsThatAreNotWellFormed) {
    const std::pair<const char*, const char*> cases[] = {
        {"unclosed root", "<Language><Text id=\"*001\" value=\"a\"/>"},
        {"mismatched end tag", "<Language></language>"},
        {"bare ampersand", "<L><Text id=\"*001\" value=\"Tom & Jerry\"/></L>"},
        {"unknown entity", "<L><Text id=\"*001\" value=\"&nbsp;\"/></L>"},
        {"raw < in value", "<L><Text id=\"*001\" value=\"a<b\"/></L>"},
        {"unescaped quote", "<L><Text id=\"*001\" value=\"say \"hi\"\"/></L>"},
        {"unquoted value", "<L><Text id=*001 value=\"a\"/></L>"},
        {"duplicate attribute", "<L><Text id=\"*001\" id=\"*002\" value=\"a\"/></L>"},
        {"two roots", "<L/><M/>"},
        {"text after root", "<L/>x"},
        {"invalid UTF-8", "<L><Text id=\"*001\" value=\"caf\xE9\"/></L>"},
        {"overlong UTF-8", "<L><Text id=\"*001\" value=\"\xC0\xAF\"/></L>"},
        {"control character", "<L><Text id=\"*001\" value=\"a\x01\"/></L>"},
        {"empty document", ""},
        {"missing attribute space", "<L><Text id=\"*001\"value=\"a\"/></L>"},
    };
    for (const auto& [what, xml] : cases) EXPECT_FALSE(ParseXml(xml).root) << what;
}

TEST(XmlReader, DecodesReferencesAndKeepsAttributeOrder) {
    const auto parsed = ParseXml(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- texts -->\n"
        "<Language>\n  <Text value='A &amp; B &lt;C&gt; &quot;D&quot; &#233;&#x4E2D;' id=\"*001\"/>\n"
        "  <Other><![CDATA[<raw>]]></Other>\n</Language>\n");
    ASSERT_TRUE(parsed.root) << parsed.error;
    ASSERT_EQ(parsed.root->children.size(), 2u);
    const auto& text = parsed.root->children[0];
    ASSERT_EQ(text.attributes.size(), 2u);
    EXPECT_EQ(text.attributes[0].first, "value");
    EXPECT_EQ(*text.attribute("value"), "A & B <C> \"D\" \xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(*text.attribute("id"), "*001");
    EXPECT_EQ(parsed.root->children[1].name, "Other");
}

TEST(XmlReader, ReportsTheLineOfTheFault) {
    const auto parsed = ParseXml("<L>\n<Text id=\"*001\" value=\"a\"/>\n<Text id=\"*002\" value=\"a & b\"/>\n</L>");
    ASSERT_FALSE(parsed.root);
    EXPECT_EQ(parsed.error.rfind("line 3:", 0), 0u) << parsed.error;
}

TEST(EnglishFile, CarriesEveryKeyTheProgramLooksUp) {
    const auto& english = English();
    ASSERT_TRUE(english.error.empty()) << english.error;
    for (const auto& key : RequiredKeys()) EXPECT_TRUE(english.texts.count(key)) << key << " missing";
    EXPECT_EQ(english.texts.at("*088"), "Vortelin");
}

class LanguageFileTest : public ::testing::TestWithParam<LanguageChoice> {
protected:
    void SetUp() override {
        file_ = Load(GetParam().file);
        ASSERT_TRUE(file_.error.empty()) << file_.error;
        ASSERT_TRUE(English().error.empty()) << English().error;
    }
    LanguageFile file_;
};

TEST_P(LanguageFileTest, HoldsOnlyTextEntriesUnderALanguageRoot) {
    EXPECT_EQ(file_.root_name, "Language");
    EXPECT_TRUE(file_.stray.empty()) << "first stray child: " << file_.stray.front();
    for (const auto& id : file_.order) {
        const bool well_formed_id = id.size() == 4 && id[0] == '*' &&
                                    std::all_of(id.begin() + 1, id.end(), [](char c) { return c >= '0' && c <= '9'; });
        EXPECT_TRUE(well_formed_id) << "id '" << id << "'";
    }
}

TEST_P(LanguageFileTest, HasExactlyTheKeysOfEnglishOnceEach) {
    std::set<std::string> seen;
    for (const auto& id : file_.order) EXPECT_TRUE(seen.insert(id).second) << id << " appears twice";
    for (const auto& [id, text] : English().texts) EXPECT_TRUE(seen.count(id)) << id << " missing";
    for (const auto& id : seen) EXPECT_TRUE(English().texts.count(id)) << id << " not in English.xml";
}

TEST_P(LanguageFileTest, TextsAreNonEmptyTrimmedAndShortWhereTheySitOnControls) {
    for (const auto& [id, text] : file_.texts) {
        ASSERT_FALSE(text.empty()) << id;
        EXPECT_NE(text.front(), ' ') << id;
        EXPECT_NE(text.back(), ' ') << id;
        if (!kSentences.count(id)) {
            EXPECT_LE(CodePoints(text), kMaxCaptionLength) << id << " '" << text << "'";
        }
        EXPECT_EQ(text.find("*0"), std::string::npos) << id << " looks like an untranslated key";
    }
    EXPECT_EQ(file_.texts.at("*088").find("Vortelin"), 0u);
}

TEST_P(LanguageFileTest, IsTranslatedRatherThanCopiedFromEnglish) {
    if (std::string(GetParam().file) == "English.xml") GTEST_SKIP() << "reference";
    std::vector<std::string> same;
    for (const auto& [id, text] : file_.texts)
        if (!kSameInEveryLanguage.count(id) && English().texts.count(id) && English().texts.at(id) == text)
            same.push_back(id + " '" + text + "'");
    std::string list;
    for (const auto& s : same) list += " " + s;
    EXPECT_LE(same.size(), kMaxSharedWithEnglish) << "same as English:" << list;
}

// The key catalogue moves letters to AZERTY positions when the language name
// equals the language's *200 text (ignoring case): that must hold for French as
// used in France and for no other language, Canadian French included.
TEST_P(LanguageFileTest, LetterMovingLanguageMatchesOnlyFrenchFromFrance) {
    const bool moves = Lower(file_.texts.at("*200")) == Lower(GetParam().display_name);
    EXPECT_EQ(moves, std::string(GetParam().file) == "EU-French.xml") << "*200 = '" << file_.texts.at("*200") << "'";
}

// The key assignment dialog tells fire keys 1 and 2 apart from 3 by comparing
// the item's caption with these texts.
TEST_P(LanguageFileTest, FireKeyCaptionsAreDistinct) {
    const auto& t = file_.texts;
    EXPECT_NE(t.at("*122"), t.at("*123"));
    EXPECT_NE(t.at("*122"), t.at("*124"));
    EXPECT_NE(t.at("*123"), t.at("*124"));
}

std::string TestName(const ::testing::TestParamInfo<LanguageChoice>& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, LanguageFileTest, ::testing::ValuesIn(kLanguages), TestName);

}  // namespace
}  // namespace vortelin::test
