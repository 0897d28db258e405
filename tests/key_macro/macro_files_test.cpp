// Macro files: the record format, the name rules, and every command of the
// macro library on a temporary macro folder, including refused names and
// writes that fail.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>

#include "key_macro/device_macro_list.h"
#include "key_macro/macro_hex_file.h"
#include "key_macro/macro_library.h"
#include "key_macro/macro_name_rules.h"
#include "platform/atomic_file.h"
#include "test_support.h"

namespace {

using namespace key_macro;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Checks macro files end to end. Record builds one encoded record from a name and events, and the
// format tests decode, cut and read such bytes, then check the name conversions and the name
// rules. The MacroLibrary tests run each command on a fresh temporary folder loaded by SetUp. They
// compare the library's lists with a second library that Reloaded reads from disk, so every change
// is checked both in memory and on disk. Failing writes are provoked in two ways: a file-size
// limit in a child process, and a folder placed where a file should be.
Bytes Record(std::u16string_view name, const Bytes& events) {
    return EncodeMacroRecords({MakeMacroEntry(std::u16string(name), events)});
}

Bytes FileBytes(const std::string& path) {
    // Reads at most 1 MiB. A file that cannot be read gives no bytes, so a comparison against it
    // fails instead of stopping the test.
    return platform::ReadFilePrefix(path, 1 << 20).value_or(Bytes{});
}

void Put(const std::string& path, const Bytes& bytes) {
    std::string error;
    // Stops the test with the writer's error text if the write fails.
    ASSERT_TRUE(platform::WriteFileAtomically(path, bytes, error)) << error;
}

// ---- Format ------------------------------------------------------------------

TEST(MacroHexFile, NameIsBigEndianUtf16ZeroPadded) {
    // The record is exactly kMacroRecordBytes long. Fire fills the first 8 of 16 name bytes as
    // big-endian UTF-16 units, 0x00 then the letter, and the other 8 are zero.
    const Bytes record = Record(u"Fire", {0x00});
    ASSERT_EQ(record.size(), kMacroRecordBytes);
    const Bytes name(record.begin(), record.begin() + 16);
    EXPECT_EQ(name, (Bytes{0x00, 0x46, 0x00, 0x69, 0x00, 0x72, 0x00, 0x65, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Byte 16 holds the single event 0x00, and everything after it is zero padding.
    EXPECT_TRUE(std::all_of(record.begin() + 17, record.end(), [](auto b) { return b == 0; }));
}

TEST(MacroHexFile, DecodesRecordsAsTheFileHoldsThem) {
    Bytes unterminated = Record(u"Run", {});
    // Every byte of the event area is 0x21, so nothing in it ends the events.
    std::fill(unterminated.begin() + 16, unterminated.end(), std::uint8_t{0x21});  // mouse bytes only
    // The zero bytes sit in operand positions and must not be read as the end of the list.
    Bytes operandZero = Record(u"Key", {0xFD, 0x01, 0x82, 0x00, 0xFE, 0x00, 0x00, 0xFC, 0x00});
    struct Case {
        const char* what;
        Bytes bytes;
        std::size_t count;
        std::u16string firstName;
        Bytes firstEvents;
    } cases[] = {
        {"500 bytes: two records, the rest ignored",
         [] { Bytes b = Record(u"A", {0xFC, 0x00}); Bytes c = Record(u"B", {0x00});
              // Two records followed by 0x7F filler up to 500 bytes, which is less than a third
              // record.
              b.insert(b.end(), c.begin(), c.end()); b.resize(500, 0x7F); return b; }(),
         2, u"A", {0xFC, 0x00}},
        {"no terminator inside 224 bytes: no events", unterminated, 1, u"Run", {}},
        {"zero operands are stepped over", operandZero, 1, u"Key",
         {0xFD, 0x01, 0x82, 0x00, 0xFE, 0x00, 0x00, 0xFC, 0x00}},
        {"empty name reads as one blank", Record(u"", {0x00}), 1, u" ", {0x00}},
        {"less than one record", Bytes(239, 0x41), 0, u"", {}},
        {"854 records: the buffer holds 853", Bytes(854 * kMacroRecordBytes, 0), 853, u" ", {0x00}},
    };
    // An all-zero record reads as the name " " with events {0x00}. This is why the buffer of zeros
    // still yields entries, capped at 853.
    for (const Case& c : cases) {
        const MacroList macros = DecodeMacroRecords(c.bytes);
        ASSERT_EQ(macros.size(), c.count) << c.what;
        if (c.count == 0) continue;
        EXPECT_EQ(macros[0]->name, c.firstName) << c.what;
        EXPECT_EQ(macros[0]->events, c.firstEvents) << c.what;
    }
}

TEST(MacroHexFile, FilesReadThroughOneBufferKeepNothingOfTheOneBefore) {
    platform::test::TempFolder folder;
    const std::string dir = folder.path();
    Bytes big;
    // 854 records, where index 852, the 853rd, is named Last. Under the cap of 853 it is the final
    // entry read, and the 854th is dropped.
    for (int r = 0; r < 854; ++r) {
        const Bytes record = Record(r == 852 ? u"Last" : u"M", {0xFC, 0x00});
        big.insert(big.end(), record.begin(), record.end());
    }
    Put(dir + "/big.hex", big);
    Put(dir + "/one.hex", Record(u"One", {0x00}));
    Put(dir + "/empty.hex", {});
    // A folder named like a macro file, which reading must reject.
    fs::create_directory(dir + "/dir.hex");
    struct Case {
        const char* file;
        std::optional<std::size_t> count;
        std::u16string lastName;
    } cases[] = {
        {"big.hex", 853, u"Last"}, {"one.hex", 1, u"One"}, {"empty.hex", 0, u""},
        {"dir.hex", std::nullopt, u""}, {"missing.hex", std::nullopt, u""}, {"one.hex", 1, u"One"},
    };
    // One buffer is shared by all reads, in this order. After the large file, the empty file must
    // give zero records, and the second read of one.hex, after two failed reads, must still give
    // one record named One.
    Bytes buffer;
    for (const Case& c : cases) {
        // A file that cannot be read gives no list at all, while an empty file gives an empty
        // list.
        const std::optional<MacroList> macros = ReadMacroFile(dir + "/" + c.file, buffer);
        ASSERT_EQ(macros.has_value(), c.count.has_value()) << c.file;
        if (!macros) continue;
        ASSERT_EQ(macros->size(), *c.count) << c.file;
        if (!macros->empty()) {
            EXPECT_EQ(macros->back()->name, c.lastName) << c.file;
        }
    }
}

TEST(MacroHexFile, EncodeDecodeRoundTripAndOverlongPartsCut) {
    const MacroList macros{MakeMacroEntry(u"Fire", {0xFD, 0x05, 0x82, 0x04, 0xFC, 0x00}),
                           MakeMacroEntry(u"\u00e9t\u00e9", {0xFD, 0x00, 0xA1, 0x21, 0xFC, 0x00})};
    // The round trip keeps a name with non-ASCII letters and the exact event bytes.
    const MacroList back = DecodeMacroRecords(EncodeMacroRecords(macros));
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i]->name, macros[i]->name);
        EXPECT_EQ(back[i]->events, macros[i]->events);
    }
    // Nine characters and 300 event bytes: the record keeps 8 and 224.
    const Bytes record = Record(u"NineChars", Bytes(300, 0x21));
    ASSERT_EQ(record.size(), kMacroRecordBytes);
    // Eight UTF-16 units fill the 16 name bytes, so the ninth character is lost; the events are
    // cut to 224 bytes.
    EXPECT_EQ(DecodeMacroRecords(record)[0]->name, u"NineChar");
}

TEST(MacroEntry, NamesConvertBetweenUtf8AndUtf16) {
    const struct {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {{"Fire", u"Fire"}, {"\xc3\xa9t\xc3\xa9", u"\u00e9t\u00e9"},
                 {"\xe2\x82\xac", u"\u20ac"}, {"\xf0\x9f\x98\x80", u"\U0001F600"}};
    // Each case is converted both ways, including a character outside the Basic Multilingual Plane
    // that needs a surrogate pair in UTF-16.
    for (const auto& c : cases) {
        EXPECT_EQ(FromUtf8(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
    // Broken UTF-8 stands out instead of vanishing.
    EXPECT_EQ(FromUtf8("a\xff" "b\xc3"), u"a\uFFFDb\uFFFD");
}

TEST(DeviceMacroList, NameComesFromBigEndianHeader) {
    mouse::DeviceMacro macro;
    // Big-endian units A, B, then a zero unit. The name stops at the zero, so the C after it is
    // not read.
    macro.header = {0x00, 0x41, 0x00, 0x42, 0x00, 0x00, 0x00, 0x43};
    EXPECT_EQ(DeviceMacroName(macro), u"AB");
    // Device macro names compare regardless of case but must be the same length.
    EXPECT_TRUE(SameDeviceMacroName(u"Fire", u"fIRE"));
    EXPECT_FALSE(SameDeviceMacroName(u"Fire", u"Fir"));
}

TEST(MacroNameRules, RefusesNamesThatWouldLeaveTheFolder) {
    const struct {
        std::u16string name;
        NameCheck expected;
    } cases[] = {
        {u"Fire", NameCheck::Ok},          {u"1234567", NameCheck::Ok},
        {u"", NameCheck::Empty},           {u"12345678", NameCheck::TooLong},
        {u"a/b", NameCheck::PathSeparator}, {u"../x", NameCheck::PathSeparator},
        {u"a\\b", NameCheck::PathSeparator}, {u"..", NameCheck::DotName},
        {u".", NameCheck::DotName},        {u"a\nb", NameCheck::ControlCharacter},
        {u"\x7f", NameCheck::ControlCharacter}, {u"a..b", NameCheck::Ok},
    };
    // Seven characters pass and eight are too long. A name may contain .. inside it, but . or ..
    // alone, any slash or backslash, and control characters including DEL are refused.
    for (const auto& c : cases) EXPECT_EQ(CheckMacroName(c.name), c.expected) << ToUtf8(c.name);
    // The larger limit for imported file names lets a sixteen-character name pass.
    EXPECT_EQ(CheckMacroName(u"LongImportedName", kMaxImportedFileNameChars), NameCheck::Ok);
}

// ---- Library -------------------------------------------------------------------

class MacroLibraryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Both the folder and the flat list are loaded, so every test starts with both read from
        // the new temporary folder.
        library_.LoadMacroFolder();
        library_.LoadFlatMacros();
    }
    // Names of one file's macros, in list order; the file must exist.
    std::vector<std::u16string> Names(std::u16string_view file) const {
        std::vector<std::u16string> names;
        for (const auto& entry : *library_.File(file)) names.push_back(entry->name);
        return names;
    }
    // The folder as a fresh library reads it from disk.
    MacroLibrary Reloaded() const {
        // A second library on the same folder, which sees only what was written to disk.
        MacroLibrary fresh(folder_.path());
        fresh.LoadMacroFolder();
        fresh.LoadFlatMacros();
        return fresh;
    }

    platform::test::TempFolder folder_;
    // Declared after folder_, so the temporary folder exists when the library is built.
    MacroLibrary library_{folder_.path()};
};

TEST_F(MacroLibraryTest, FolderCommandsChangeListsAndDisk) {
    ASSERT_TRUE(fs::is_directory(library_.FolderPath()));
    EXPECT_EQ(library_.NewFile(u"Guns"), MacroResult::Ok);
    EXPECT_EQ(library_.NewFile(u"Arts"), MacroResult::Ok);
    EXPECT_EQ(library_.NewMacro(u"Guns", u"Fire"), MacroResult::Ok);
    EXPECT_EQ(library_.NewMacro(u"Guns", u"Reload"), MacroResult::Ok);
    EXPECT_EQ(library_.NewMacro(u"Arts", u"Paint"), MacroResult::Ok);
    // Sets the events of Guns' second macro, Reload; Fire keeps the {0x00} that a new macro gets.
    EXPECT_EQ(library_.SetEvents(u"Guns", 1, {0xFD, 0x01, 0xA1, 0x21, 0xFC, 0x00}), MacroResult::Ok);

    // The reloaded folder holds two files, ordered so Arts.hex comes before Guns.hex.
    MacroLibrary disk = Reloaded();
    ASSERT_EQ(disk.Folder().size(), 2u);
    EXPECT_EQ(disk.Folder().begin()->first, u"Arts.hex");  // ordered by file name
    EXPECT_EQ(disk.File(u"Guns")->at(0)->events, Bytes{0x00});
    EXPECT_EQ(disk.File(u"Guns")->at(1)->events, (Bytes{0xFD, 0x01, 0xA1, 0x21, 0xFC, 0x00}));

    // Renaming a file keeps its macros in order; the old file is gone.
    EXPECT_EQ(library_.RenameFile(u"Guns", u"Weapons"), MacroResult::Ok);
    EXPECT_EQ(Names(u"Weapons"), (std::vector<std::u16string>{u"Fire", u"Reload"}));
    EXPECT_FALSE(fs::exists(library_.FilePath(u"Guns")));
    EXPECT_EQ(Reloaded().File(u"Weapons")->at(1)->name, u"Reload");

    // A rename shows in every list sharing the entry.
    const MacroEntryPtr shared = library_.File(u"Weapons")->at(0);
    EXPECT_EQ(library_.RenameMacro(u"Weapons", 0, u"Burst"), MacroResult::Ok);
    EXPECT_EQ(shared->name, u"Burst");
    EXPECT_EQ(library_.FileOfMacro(u"Burst"), u"Weapons");

    // Deleting Fire, now called Burst, leaves one macro on disk; deleting Arts removes its file.
    EXPECT_EQ(library_.DeleteMacro(u"Weapons", 0), MacroResult::Ok);
    EXPECT_EQ(Reloaded().File(u"Weapons")->size(), 1u);
    EXPECT_EQ(library_.DeleteFile(u"Arts"), MacroResult::Ok);
    EXPECT_FALSE(fs::exists(library_.FilePath(u"Arts")));
    EXPECT_EQ(Reloaded().Folder().size(), 1u);
}

TEST_F(MacroLibraryTest, RefusalsChangeNothing) {
    ASSERT_EQ(library_.NewFile(u"Guns"), MacroResult::Ok);
    ASSERT_EQ(library_.NewMacro(u"Guns", u"Fire"), MacroResult::Ok);
    ASSERT_EQ(library_.NewFile(u"Arts"), MacroResult::Ok);
    // Path tricks, a control character, the empty name, eight characters and a dot name are each
    // refused by every naming command.
    const std::u16string bad[] = {u"../x", u"a/b", u"a\tb", u"", u"TooLong1", u".."};
    for (const std::u16string& name : bad) {
        EXPECT_EQ(library_.NewFile(name), MacroResult::BadName) << ToUtf8(name);
        EXPECT_EQ(library_.NewMacro(u"Guns", name), MacroResult::BadName) << ToUtf8(name);
        EXPECT_EQ(library_.RenameMacro(u"Guns", 0, name), MacroResult::BadName) << ToUtf8(name);
        EXPECT_EQ(library_.RenameFile(u"Guns", name), MacroResult::BadName) << ToUtf8(name);
        EXPECT_EQ(library_.NewFlatMacro(name), MacroResult::BadName) << ToUtf8(name);
    }
    EXPECT_EQ(library_.NewFile(u"Guns"), MacroResult::Duplicate);
    EXPECT_EQ(library_.NewMacro(u"Arts", u"Fire"), MacroResult::Duplicate);  // any file counts
    EXPECT_EQ(library_.RenameMacro(u"Guns", 0, u"Fire"), MacroResult::Duplicate);
    EXPECT_EQ(library_.RenameFile(u"Guns", u"Arts"), MacroResult::Duplicate);
    EXPECT_EQ(library_.NewMacro(u"Arts", u"fire"), MacroResult::Ok);  // case counts
    EXPECT_EQ(library_.NewMacro(u"Nope", u"X"), MacroResult::NotFound);
    // Only one macro exists, so index 5 is not found.
    EXPECT_EQ(library_.DeleteMacro(u"Guns", 5), MacroResult::NotFound);
    // 225 bytes is one more than the 224 a record's event area holds.
    EXPECT_EQ(library_.SetEvents(u"Guns", 0, Bytes(225, 0x21)), MacroResult::TooLarge);
    // A file on disk the lists do not know is not overwritten.
    Put(library_.FilePath(u"Stray"), Record(u"Keep", {0x00}));
    EXPECT_EQ(library_.NewFile(u"Stray"), MacroResult::Exists);
    EXPECT_EQ(library_.RenameFile(u"Guns", u"Stray"), MacroResult::Exists);
    // The stray file still holds its own record, and Guns is untouched.
    EXPECT_EQ(FileBytes(library_.FilePath(u"Stray")), Record(u"Keep", {0x00}));
    EXPECT_EQ(Names(u"Guns"), std::vector<std::u16string>{u"Fire"});
    EXPECT_EQ(fs::directory_entry(folder_.path()).exists(), true);
    // After all the refusals, only the macro folder sits in the temporary folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1)
        << "nothing was created beside the macro folder";
}

TEST_F(MacroLibraryTest, ImportAndExport) {
    ASSERT_EQ(library_.NewFile(u"Guns"), MacroResult::Ok);
    ASSERT_EQ(library_.NewMacro(u"Guns", u"Fire"), MacroResult::Ok);
    platform::test::TempFolder outside;
    fs::create_directories(outside / "deep");

    // The export is the file's records; importing it lands under its base name only.
    const std::string exported = outside / "deep/Shared.hex";
    EXPECT_EQ(library_.ExportFile(u"Guns", exported), MacroResult::Ok);
    EXPECT_EQ(FileBytes(exported), FileBytes(library_.FilePath(u"Guns")));
    // The path through .. leads to the exported file, which is stored under its base name Shared,
    // not under the path.
    EXPECT_EQ(library_.ImportFile(outside.path() + "/deep/../deep/Shared.hex"), MacroResult::Ok);
    EXPECT_TRUE(fs::exists(library_.FilePath(u"Shared")));
    EXPECT_EQ(library_.File(u"Shared")->at(0)->name, u"Fire");
    // Importing it again finds Shared already there.
    EXPECT_EQ(library_.ImportFile(exported), MacroResult::Exists);
    Put(outside / "deep/Guns.hex", Record(u"Other", {0x00}));
    // An outside file named like an existing file is refused, and Guns keeps its own macro.
    EXPECT_EQ(library_.ImportFile(outside / "deep/Guns.hex"), MacroResult::Exists);
    EXPECT_EQ(Names(u"Guns"), std::vector<std::u16string>{u"Fire"});

    // Names that are no file name in the folder, and files that cannot be read.
    Put(outside / "deep/a\x01.hex", Record(u"X", {0x00}));
    // A control character in the base name, or a path ending in .., gives no usable file name.
    EXPECT_EQ(library_.ImportFile(outside / "deep/a\x01.hex"), MacroResult::BadName);
    EXPECT_EQ(library_.ImportFile(outside / "deep/.."), MacroResult::BadName);
    // Missing files, and folders named like .hex files, cannot be read, and nothing is created for
    // them.
    EXPECT_EQ(library_.ImportFile(outside / "deep/missing.hex"), MacroResult::ReadFailed);
    fs::create_directories(outside / "Folder.hex");
    EXPECT_EQ(library_.ImportFile(outside / "Folder.hex"), MacroResult::ReadFailed);
    EXPECT_FALSE(fs::exists(library_.FilePath(u"Folder")));

    // Single macros: one record out, the first record of a file in.
    const std::string single = outside / "one.hex";
    // Macro 0 of Guns is exported alone, one record long.
    EXPECT_EQ(library_.ExportSingle(u"Guns", 0, single), MacroResult::Ok);
    EXPECT_EQ(FileBytes(single).size(), kMacroRecordBytes);
    // Importing it back into Guns clashes with Fire.
    EXPECT_EQ(library_.ImportSingle(u"Guns", single), MacroResult::Duplicate);
    Put(single, Record(u"Burst", {0xFD, 0x02, 0xFC, 0x00}));
    // A record named Burst is appended after Fire.
    EXPECT_EQ(library_.ImportSingle(u"Guns", single), MacroResult::Ok);
    EXPECT_EQ(Names(u"Guns"), (std::vector<std::u16string>{u"Fire", u"Burst"}));
    Put(single, Bytes(100, 0x41));
    // 100 bytes is less than one record.
    EXPECT_EQ(library_.ImportSingle(u"Guns", single), MacroResult::TooSmall);
    // The refused import left two macros on disk.
    EXPECT_EQ(Reloaded().File(u"Guns")->size(), 2u);
}

TEST_F(MacroLibraryTest, FlatListCommands) {
    EXPECT_EQ(library_.NewFlatMacro(u"Fire"), MacroResult::Ok);
    EXPECT_EQ(library_.NewFlatMacro(u"Run"), MacroResult::Ok);
    // A name already in the flat list is refused.
    EXPECT_EQ(library_.NewFlatMacro(u"Fire"), MacroResult::Duplicate);
    EXPECT_EQ(library_.RenameFlatMacro(1, u"Walk"), MacroResult::Ok);
    EXPECT_EQ(library_.SetFlatEvents(0, {0xFD, 0x00, 0xFC, 0x00}), MacroResult::Ok);
    // There are two flat entries, so index 2 is not found.
    EXPECT_EQ(library_.DeleteFlatMacro(2), MacroResult::NotFound);
    platform::test::TempFolder outside;
    EXPECT_EQ(library_.ExportFlatSingle(1, outside / "walk.hex"), MacroResult::Ok);
    EXPECT_EQ(library_.DeleteFlatMacro(1), MacroResult::Ok);
    // Walk is exported, deleted and imported again, and lands after Fire.
    EXPECT_EQ(library_.ImportFlatSingle(outside / "walk.hex"), MacroResult::Ok);

    const MacroLibrary disk = Reloaded();
    ASSERT_EQ(disk.Flat().size(), 2u);
    EXPECT_EQ(disk.Flat()[0]->events, (Bytes{0xFD, 0x00, 0xFC, 0x00}));
    EXPECT_EQ(disk.Flat()[1]->name, u"Walk");
    // The flat file holds exactly the two records.
    EXPECT_EQ(FileBytes(library_.FlatFilePath()).size(), 2 * kMacroRecordBytes);
}

// A write that cannot complete leaves the old file and the lists as they were.
TEST_F(MacroLibraryTest, FailedWritesKeepOldFileAndLists) {
    ASSERT_EQ(library_.NewFile(u"Guns"), MacroResult::Ok);
    ASSERT_EQ(library_.NewMacro(u"Guns", u"Fire"), MacroResult::Ok);
    ASSERT_EQ(library_.NewFlatMacro(u"Fire"), MacroResult::Ok);
    const Bytes before = FileBytes(library_.FilePath(u"Guns"));

    // No file may grow past one record: the second record cannot be written.
    const int status = platform::test::runInChild([&] {
        // Ignoring SIGXFSZ turns a write past the limit into a failed write instead of ending the
        // child.
        signal(SIGXFSZ, SIG_IGN);
        // Guns and the flat file each already hold one record, and a limit of one record keeps
        // either from holding two.
        const rlimit small{kMacroRecordBytes, kMacroRecordBytes};
        setrlimit(RLIMIT_FSIZE, &small);
        const bool refused = library_.NewMacro(u"Guns", u"Run") == MacroResult::WriteFailed &&
                             library_.NewFlatMacro(u"Run") == MacroResult::WriteFailed &&
                             library_.File(u"Guns")->size() == 1 && library_.Flat().size() == 1;
        return refused ? 0 : 1;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The parent sees Guns byte for byte as before.
    EXPECT_EQ(FileBytes(library_.FilePath(u"Guns")), before);
    EXPECT_EQ(Reloaded().Flat().size(), 1u);

    // A folder in the way of a file.
    fs::remove(library_.FilePath(u"Guns"));
    // A folder at the file's path makes writing Guns fail.
    fs::create_directory(library_.FilePath(u"Guns"));
    EXPECT_EQ(library_.RenameMacro(u"Guns", 0, u"Burst"), MacroResult::WriteFailed);
    // The failed rename leaves the entry's name as it was.
    EXPECT_EQ(library_.File(u"Guns")->at(0)->name, u"Fire");
    // Exporting onto the folder's path fails the same way.
    EXPECT_EQ(library_.ExportFile(u"Guns", library_.FilePath(u"Guns")), MacroResult::WriteFailed);
}

}  // namespace
