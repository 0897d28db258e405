// The keyboard page's macro slots end to end: read at connect, filled from
// the program's macro files, renamed and cleared on the page, and written to
// a simulated Plenn keyboard only after the write's confirmation.

#include "families/plenn_macro_slot.h"
#include "key_macro/macro_hex_file.h"
#include "key_macro/macro_library.h"
#include "plenn_page_fixture.h"

namespace families::test {
namespace {

// Each slot is a 32-byte name field followed by 144 event bytes (176 − 32). The "exactly 144
// bytes" case below is the largest event list that fits.
constexpr std::size_t kSlots = 0x1D0;
constexpr std::size_t kSlotSize = 176;
// Nine slots of 176 bytes starting at 0x1D0 give 0x1D0 + 9 × 176 = 2048, so the macro area runs to
// the end of the 2048-byte memory image.
constexpr std::size_t kSlotsEnd = kSlots + 9 * kSlotSize;

// Copies slot `slot` out of a full memory image. Slots are 0 to 8 in the keyboard's numbering, one
// less than the number the page shows.
Image SlotBytes(const Image& image, int slot) {
    const auto from = image.begin() + static_cast<std::ptrdiff_t>(kSlots + kSlotSize * slot);
    return Image(from, from + kSlotSize);
}

// A slot as the keyboard keeps it: the name high byte first, then the events.
Image Slot(std::u16string_view name, const Image& events) {
    // The slot starts zero-filled, so unused name units and everything after the events read as 0.
    // Each UTF-16 unit takes two bytes, so 16 units fill the name field before the events begin at
    // byte 32.
    Image slot(kSlotSize, 0);
    for (std::size_t i = 0; i < name.size(); ++i) {
        slot[2 * i] = static_cast<uint8_t>(name[i] >> 8);
        slot[2 * i + 1] = static_cast<uint8_t>(name[i]);
    }
    std::copy(events.begin(), events.end(), slot.begin() + 32);
    return slot;
}

// Overwrites slot `slot` of `image` in place with `bytes`, starting at the slot's first byte.
void PutSlot(Image& image, int slot, const Image& bytes) {
    std::copy(bytes.begin(), bytes.end(),
              image.begin() + static_cast<std::ptrdiff_t>(kSlots + kSlotSize * slot));
}

// Key presses and releases of `count` keys: 4 bytes each, then FC 00.
Image Typing(int count) {
    // Each key adds 4 bytes and the end adds 2, so Typing(35) is 142 bytes and Typing(36) is 146.
    // The codes cycle through 26 values from 0x04, wrapping after the 26th key.
    Image events;
    for (int k = 0; k < count; ++k)
        events.insert(events.end(), {0x82, uint8_t(0x04 + k % 26), 0x02, uint8_t(0x04 + k % 26)});
    events.insert(events.end(), {0xFC, 0x00});
    return events;
}

// Ctrl+Shift (the program's codes of the modifier keys) with A, a delay and
// the Ctrl modifier bit: what the keyboard gets has the keyboard's usages.
const Image kHelloFile = {0x82, 0x81, 0x82, 0x92, 0x82, 0x04, 0xFE, 0x00, 0x32, 0x02, 0x04,
                          0x02, 0x92, 0x02, 0x81, 0x81, 0x01, 0x01, 0x01, 0xFC, 0x00};
const Image kHelloKeyboard = {0x82, 0xE0, 0x82, 0xE5, 0x82, 0x04, 0xFE, 0x00, 0x32, 0x02, 0x04,
                              0x02, 0xE5, 0x02, 0xE0, 0x81, 0x01, 0x01, 0x01, 0xFC, 0x00};

TEST(PlennMacroEvents, KeyboardEventsFitAndEverythingElseIsRefusedWhole) {
    struct Case {
        const char* what;
        Image file;
        PlennMacroFit fit;
        Image keyboard;  // when it fits
    };
    // Typing(35) is 142 bytes, and the two bytes inserted before the closing FC 00 bring it to
    // 144, the most that converts.
    const Image fits144 = [] {  // 35 keys (140 bytes), a modifier (2) and FC 00
        Image e = Typing(35);
        e.insert(e.end() - 2, {0x81, 0x02});
        return e;
    }();
    const Case cases[] = {
        {"modifier keys become usages", kHelloFile, PlennMacroFit::Ok, kHelloKeyboard},
        {"loop header and the last usages kept",
         {0xFD, 0x03, 0x82, 0x73, 0x02, 0x9C, 0xFC, 0x00},
         PlennMacroFit::Ok,
         {0xFD, 0x03, 0x82, 0x73, 0x02, 0x9C, 0xFC, 0x00}},
        {"a terminator is added", {0x82, 0x05}, PlennMacroFit::Ok, {0x82, 0x05, 0x00}},
        {"exactly 144 bytes", fits144, PlennMacroFit::Ok, fits144},
        {"145 bytes",
         [&] {
             // One more byte at the front of fits144 makes 145, which must be refused as TooLong.
             Image e = fits144;
             e.insert(e.begin(), 0xFC);
             return e;
         }(),
         PlennMacroFit::TooLong,
         {}},
        {"a mouse click",
         {0xA1, 0xFE, 0x00, 0x32, 0x21, 0xFC, 0x00},
         PlennMacroFit::Unplayable,
         {}},
        {"a pointer movement", {0x04, 0x05, 0xFB, 0xFC, 0x00}, PlennMacroFit::Unplayable, {}},
        {"a media key", {0x82, 0xC0, 0x02, 0xC0, 0xFC, 0x00}, PlennMacroFit::Unplayable, {}},
        {"the Fn key", {0x82, 0x7E, 0xFC, 0x00}, PlennMacroFit::Unplayable, {}},
        {"an event cut off", {0x82, 0x05, 0xFE, 0x00}, PlennMacroFit::Unplayable, {}},
    };
    for (const Case& c : cases) {
        std::array<uint8_t, kPlennMacroEventBytes> events;
        // The buffer is prefilled with 0xAA so a refusal can be seen to leave every byte untouched
        // and an accepted conversion to overwrite the whole area.
        events.fill(0xAA);
        EXPECT_EQ(ConvertPlennMacroEvents(c.file, events), c.fit) << c.what;
        Image expected = c.keyboard;
        // On success the expected area is the case's keyboard bytes padded with zeros to its full
        // size, so the conversion must clear everything past the events.
        expected.resize(kPlennMacroEventBytes, 0x00);
        if (c.fit != PlennMacroFit::Ok)
            expected.assign(kPlennMacroEventBytes, 0xAA);  // left as it was
        EXPECT_EQ(Image(events.begin(), events.end()), expected) << c.what;
    }
}

class PlennMacrosTest : public PlennPageTest {
  protected:
    // The macro library is a singleton, and rooting it in this test's own temporary folder keeps
    // each test's files apart. NewMacro appends, so the file's last index is the macro just made,
    // and its events are set there. The tests below pick these macros as "Keys / Hello", "Keys /
    // Click" and "Keys / Long".
    void SetUp() override {
        PlennPageTest::SetUp();
        // The program's macro files: one file of macros for the keyboard and
        // for the refusals.
        auto& library = key_macro::MacroLibrary::Instance();
        library.SetRoot(macroRoot_.path());
        library.LoadMacroFolder();
        ASSERT_EQ(library.NewFile(u"Keys"), key_macro::MacroResult::Ok);
        for (auto [name, events] :
             {std::pair{u"Hello", kHelloFile}, std::pair{u"Click", Image{0xA1, 0x21, 0xFC, 0x00}},
              std::pair{u"Long", Typing(36)}}) {
            ASSERT_EQ(library.NewMacro(u"Keys", name), key_macro::MacroResult::Ok);
            ASSERT_EQ(library.SetEvents(u"Keys", library.File(u"Keys")->size() - 1, events),
                      key_macro::MacroResult::Ok);
        }
        library.LoadFlatMacros();
    }

    // The start image: slot 0 "Copy", slot 5 "Paste", the rest empty.
    static Image StartImage() {
        Image image = FactoryImage();
        PutSlot(image, 0,
                Slot(u"Copy", {0x81, 0x01, 0x82, 0x06, 0x02, 0x06, 0x01, 0x01, 0xFC, 0x00}));
        PutSlot(image, 5,
                Slot(u"Paste", {0x81, 0x01, 0x82, 0x19, 0x02, 0x19, 0x01, 0x01, 0xFC, 0x00}));
        return image;
    }

    // `shown` is the page's 1-based slot number, so SlotText(1) reads the label of the keyboard's
    // slot 0.
    std::string SlotText(int shown) const {
        return Control("macro_slot_" + std::to_string(shown) + "_Plenn")->GetText();
    }
    // Selects the chooser item whose text matches exactly. A failed ASSERT or FAIL here ends only
    // this helper, and the calling test goes on.
    void ChooseLibraryMacro(const std::string& text) {
        auto* chooser = Control<kit::CComboUI>("macro_library_Plenn");
        ASSERT_NE(chooser, nullptr);
        for (int i = 0; i < chooser->GetCount(); ++i)
            if (chooser->GetItemAt(i)->GetText() == text) {
                ASSERT_TRUE(chooser->SelectItem(i));
                return;
            }
        FAIL() << "no library macro " << text;
    }
    // Acts on whichever slot is selected at the time. A refused name is reported through the
    // inform service, so it lands in messages_.
    void Rename(const std::string& name) {
        Control<kit::CEditUI>("macro_name_Plenn")->SetText(name);
        Click("macro_rename_Plenn");
    }
    // Bytes 0x1D0 up to 2048: all nine slots together.
    Image MacroArea(const Image& image) const {
        return Image(image.begin() + kSlots, image.begin() + kSlotsEnd);
    }

    // The folder the macro library is rooted in for this test.
    platform::test::TempFolder macroRoot_;
};

TEST_F(PlennMacrosTest, ALibraryMacroPutInASlotReachesOnlyThatSlotByteForByte) {
    const Image start = StartImage();
    VirtualPlenn keyboard(start);
    Open(keyboard);
    Click("macros_Plenn");
    ASSERT_TRUE(Control("macro_panel_Plenn")->IsVisible());
    EXPECT_FALSE(Control("settings_row_Plenn")->IsVisible());
    const std::string empty = shell::Localisation::LookUp("*973");
    EXPECT_EQ(SlotText(1), "1  Copy");
    EXPECT_EQ(SlotText(2), "2  " + empty);
    EXPECT_EQ(SlotText(6), "6  Paste");
    EXPECT_EQ(SlotText(9), "9  " + empty);

    Click("macro_slot_4_Plenn");  // slot 3 of the keyboard
    ChooseLibraryMacro("Keys / Hello");
    Click("macro_put_Plenn");
    EXPECT_EQ(SlotText(4), "4  Hello");
    EXPECT_TRUE(page_->MacroPanel().IsEdited(3));
    EXPECT_EQ(keyboard.image(), start);  // nothing before the write

    AnswerWarning();
    Click("write_data_Plenn");
    const Image expected = Slot(u"Hello", kHelloKeyboard);
    // Waits until the simulator's memory holds the new slot. WaitSettled below then waits for the
    // rest of the write before the other slots are compared.
    ImageWhen([&](const Image& i) { return SlotBytes(i, 3) == expected; });
    ASSERT_TRUE(WaitSettled());  // the whole write is done
    const Image after = keyboard.image();
    EXPECT_EQ(SlotBytes(after, 3), expected);
    // Every other slot, including Copy at 0 and Paste at 5, must come back unchanged.
    for (int s = 0; s < 9; ++s)
        if (s != 3) {
            EXPECT_EQ(SlotBytes(after, s), SlotBytes(start, s)) << "slot " << s;
        }
    // A completed write clears the slot's edited mark.
    EXPECT_FALSE(page_->MacroPanel().IsEdited(3));
    EXPECT_TRUE(messages_.empty()) << messages_.front();
}

TEST_F(PlennMacrosTest, RefusalsSayWhyRenameAndClearWaitForAnAcceptedWrite) {
    const Image start = StartImage();
    VirtualPlenn keyboard(start);
    Open(keyboard);
    Click("macros_Plenn");
    // Shown slot 2 is the keyboard's empty slot 1, which every refusal below must leave empty.
    Click("macro_slot_2_Plenn");
    // Refused whole, with the reason: the slot keeps what it had.
    struct Refusal {
        const char* macro;
        const char* message;
    };
    // Long is Typing(36), 146 event bytes, more than the 144 that fit. Click holds the kind of
    // event the conversion table above refuses as unplayable.
    for (const Refusal& r : {Refusal{"Keys / Long", "*980"}, Refusal{"Keys / Click", "*981"}}) {
        ChooseLibraryMacro(r.macro);
        Click("macro_put_Plenn");
        ASSERT_FALSE(messages_.empty()) << r.macro;
        EXPECT_EQ(messages_.back(), shell::Localisation::LookUp(r.message)) << r.macro;
    }
    // An empty name, a path separator of either kind, ".." and a tab are each refused with the
    // same message.
    for (const char* name : {"", "a/b", "a\\b", "..", "a\tb"}) {
        Rename(name);
        EXPECT_EQ(messages_.back(), shell::Localisation::LookUp("*982")) << name;
    }
    // 2 refusals + 5 names = 7 messages, so no other message appeared.
    EXPECT_EQ(messages_.size(), 7u);
    EXPECT_FALSE(page_->MacroPanel().IsEdited(1));
    ASSERT_TRUE(page_->Model().macros.has_value());
    EXPECT_TRUE((*page_->Model().macros)[1].IsEmpty());

    Click("macro_slot_1_Plenn");
    Rename("Kopie");
    Click("macro_slot_6_Plenn");
    Click("macro_clear_Plenn");
    EXPECT_EQ(SlotText(1), "1  Kopie");
    EXPECT_EQ(SlotText(6), "6  " + shell::Localisation::LookUp("*973"));

    // Declined: nothing reaches the keyboard and the page stays usable.
    AnswerWarning(false);
    Click("write_data_Plenn");
    // Waiting for warning_ shows the box was shown and answered before the image is compared.
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !warning_.empty(); }));
    ASSERT_TRUE(WaitSettled());
    EXPECT_EQ(keyboard.image(), start);
    // Declining keeps the rename pending on slot 0.
    EXPECT_TRUE(page_->MacroPanel().IsEdited(0));

    AnswerWarning();
    Click("write_data_Plenn");
    // The expected slot 0 is the start slot with only its 32-byte name field replaced by Kopie, so
    // the Copy events stay.
    Image renamed = SlotBytes(start, 0);
    std::fill(renamed.begin(), renamed.begin() + 32, 0);
    std::copy_n(Slot(u"Kopie", {}).begin(), 32, renamed.begin());
    // A cleared slot is all zeros, name and events alike.
    const Image cleared(kSlotSize, 0);
    ImageWhen([&](const Image& i) { return SlotBytes(i, 0) == renamed; });
    ASSERT_TRUE(WaitSettled());
    const Image after = keyboard.image();
    EXPECT_EQ(SlotBytes(after, 0), renamed);  // the events stay
    EXPECT_EQ(SlotBytes(after, 5), cleared);
}

// Stands in for the macro read entry point and fails every call, so the page never gets the slots.
int FailingMacroRead(int, unsigned char*, unsigned char*) {
    return -1;
}

TEST_F(PlennMacrosTest, SlotsNeverReadAreNeitherEditableNorWritten) {
    // Outlives the test's body: the window, closed after it, may still call it.
    static shell::PlennEntryPoints api;
    api = shell::DeviceApi::Instance().plenn();
    api.Device_GetMarcoData = &FailingMacroRead;
    // Set before Open so the page is built with the failing read.
    api_ = &api;
    const Image start = StartImage();
    VirtualPlenn keyboard(start);
    Open(keyboard);
    Click("macros_Plenn");
    EXPECT_EQ(Control("macro_state_Plenn")->GetText(), shell::Localisation::LookUp("*974"));
    EXPECT_FALSE(Control("macro_slot_1_Plenn")->IsEnabled());
    EXPECT_FALSE(Control("macro_put_Plenn")->IsEnabled());

    // The rest of the page still writes; the macro area stays as it was.
    Assign("KB_04", 0x29);
    AnswerWarning();
    Click("write_data_Plenn");
    ImageWhen([](const Image& i) { return i[kTable0 + 0x04] == 0x29; });
    ASSERT_TRUE(WaitSettled());  // the whole write is done
    const Image after = keyboard.image();
    ASSERT_EQ(after[kTable0 + 0x04], 0x29);
    EXPECT_EQ(MacroArea(after), MacroArea(start));
}

}  // namespace
}  // namespace families::test
