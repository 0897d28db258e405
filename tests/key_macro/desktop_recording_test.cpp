// Recording beyond the program's windows, with a stand-in for the
// desktop-wide source: the stop chord, the recorder fed with the events' own
// times, and the macro page that tells the user what it hears and stops at
// the chord. The real X11 source is driven in x11_recording_test.cpp.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "key_macro/key_catalogue.h"
#include "key_macro/macro_recording_hooks.h"
#include "key_macro/stop_chord.h"
#include "macro_page_fixture.h"
#include "recording_expectations.h"

namespace {

using namespace key_macro;
using namespace key_macro::test;
using platform::RecordedInput;
using platform::RecordingReach;
using Inputs = std::vector<RecordedInput>;

// Virtual-key numbers for the chord tests; the left and right Ctrl and Shift both count toward the
// stop chord, while Alt does not.
constexpr unsigned kCtrl = 0xA2, kRightCtrl = 0xA3, kShift = 0xA0, kRightShift = 0xA1, kAlt = 0xA4, kF12 = 0x7B;

// Builds a key event whose ms is the event's own time, from which the recorder takes delays;
// positional marks a key named by its place rather than by the layout.
RecordedInput Key(unsigned virtualKey, bool press, std::uint64_t ms = 0, bool positional = false) {
    return {RecordedInput::Kind::Key, press, virtualKey, positional, 0, ms};
}
// Builds a mouse-button event with no virtual key, using button numbers as RecordedInput names
// them (kRight, kSide1).
RecordedInput Button(int button, bool press, std::uint64_t ms = 0) {
    return {RecordedInput::Kind::Button, press, 0, false, button, ms};
}

// ---- The stop chord -------------------------------------------------------------

TEST(StopChord, HoldsCtrlAndShiftBackUntilTheNextEventSaysWhatTheyWereFor) {
    // One sequence: fed goes into a fresh StopChord, passed is every event it must let through
    // (all pass lists joined), and stop says whether the last event completes the chord.
    struct Case {
        const char* what;
        Inputs fed;
        Inputs passed;
        bool stop;
    };
    // Ctrl and Shift are held back until a later event shows whether they belong to the chord; a
    // non-chord event releases them along with itself, as in Ctrl+A, where all four events pass.
    // In "Ctrl used earlier", the C lets Ctrl through, yet Ctrl stays down, so Shift and F12 still
    // complete the chord and only Ctrl and C pass.
    const Case cases[] = {
        {"the chord", {Key(kCtrl, true), Key(kShift, true), Key(kF12, true)}, {}, true},
        {"the chord with the right-hand keys", {Key(kRightShift, true), Key(kRightCtrl, true), Key(kF12, true)}, {}, true},
        {"Ctrl+A", {Key(kCtrl, true, 1), Key('A', true, 2), Key('A', false, 3), Key(kCtrl, false, 4)},
         {Key(kCtrl, true, 1), Key('A', true, 2), Key('A', false, 3), Key(kCtrl, false, 4)}, false},
        {"Ctrl+Shift and a click", {Key(kCtrl, true, 1), Key(kShift, true, 2), Button(1, true, 3)},
         {Key(kCtrl, true, 1), Key(kShift, true, 2), Button(1, true, 3)}, false},
        {"Shift pressed and released", {Key(kShift, true, 1), Key(kShift, false, 2)},
         {Key(kShift, true, 1), Key(kShift, false, 2)}, false},
        {"F12 with Ctrl only", {Key(kCtrl, true, 1), Key(kF12, true, 2)}, {Key(kCtrl, true, 1), Key(kF12, true, 2)}, false},
        {"Ctrl released before F12", {Key(kCtrl, true, 1), Key(kCtrl, false, 2), Key(kShift, true, 3), Key(kF12, true, 4)},
         {Key(kCtrl, true, 1), Key(kCtrl, false, 2), Key(kShift, true, 3), Key(kF12, true, 4)}, false},
        {"Ctrl used earlier and still held", {Key(kCtrl, true, 1), Key('C', true, 2), Key(kShift, true, 3), Key(kF12, true, 4)},
         {Key(kCtrl, true, 1), Key('C', true, 2)}, true},
        {"Alt is no part of it", {Key(kAlt, true, 1), Key(kF12, true, 2)}, {Key(kAlt, true, 1), Key(kF12, true, 2)}, false},
    };
    // Each case gets its own StopChord, so no held-back modifier carries over from one case to the
    // next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StopChord chord;
        Inputs passed;
        bool stop = false;
        for (const RecordedInput& input : c.fed) {
            // Once a Feed reports stop, the sequence must end; a case that fed events past the
            // chord would fail here.
            ASSERT_FALSE(stop) << "nothing comes after the chord";
            StopChord::Outcome outcome = chord.Feed(input);
            // A Feed may pass none, one or several events (held-back modifiers plus the current
            // one), so the pieces are joined before comparison.
            passed.insert(passed.end(), outcome.pass.begin(), outcome.pass.end());
            stop = outcome.stop;
        }
        EXPECT_EQ(passed, c.passed);
        EXPECT_EQ(stop, c.stop);
    }
}

// ---- The recorder fed by a desktop-wide source -----------------------------------

// Plays a desktop-wide source; the test hands its events over.
class FakeSource : public platform::InputRecordingSource {
  public:
    // Writes itself into the test's pointer and clears it on destruction; tests compare that
    // pointer with nullptr to see whether the recording still owns a source.
    explicit FakeSource(FakeSource*& live) : live_(live) { live_ = this; }
    ~FakeSource() override { live_ = nullptr; }
    // Keeps the sink and always reports success; events reach the recording only while a sink is
    // held.
    bool start(Sink sink) override {
        sink_ = std::move(sink);
        return true;
    }
    // Dropping the sink makes any later Send do nothing.
    void stop() override { sink_ = nullptr; }
    void Send(const RecordedInput& input) {
        if (sink_) sink_(input);
    }
    void Send(const Inputs& inputs) {
        for (const RecordedInput& input : inputs) Send(input);
    }

  private:
    // Refers to the test's pointer, so that pointer must outlive the source.
    FakeSource*& live_;
    Sink sink_;
};

// Makes a starter for MacroRecordingHooks. For Desktop reach it builds a FakeSource, starts it
// with the hooks' sink and hands ownership to the choice. For any other reach it returns the reach
// alone with no source. The lambda captures live by reference, so the pointer must outlive the
// starter.
MacroRecordingHooks::SourceStarter StartFake(FakeSource*& live, RecordingReach reach) {
    return [&live, reach](const platform::InputRecordingSource::Sink& sink) {
        platform::RecordingSourceChoice choice;
        choice.reach = reach;
        if (reach == RecordingReach::Desktop) {
            auto source = std::make_unique<FakeSource>(live);
            source->start(sink);
            choice.source = std::move(source);
        }
        return choice;
    };
}

class DesktopRecordingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        shell::test::EnsureApp();  // the kit's hooks watch the application
        // The listener counts events that reached the recording and stop requests; the starter
        // puts a fake desktop source behind each Begin.
        hooks_.emplace(recorder_, clock_,
                       MacroRecordingHooks::Listener{[this] { ++recorded_; }, [this] { ++stops_; }},
                       StartFake(source_, RecordingReach::Desktop));
    }
    // Delay settings go in before the recorder starts, and mouse events are recorded too, so
    // Button events count. Begin must report Desktop reach and must have created the source, or
    // the test stops here.
    void Start(int delayMode) {
        recorder_.SetDelayMode(delayMode);
        recorder_.SetFixedDelay(kTapFixedDelay);
        recorder_.Start();
        recorder_.SetIgnoreMouse(false);
        ASSERT_EQ(hooks_->Begin(), RecordingReach::Desktop);
        ASSERT_NE(source_, nullptr);
    }
    // Sends events while the program's own clock runs on at its own pace.
    void Send(const Inputs& inputs) {
        for (const RecordedInput& input : inputs) {
            // The program clock moves 1234 per event, unrelated to the events' stamps, so expected
            // delays can only match if the recorder reads each event's own time.
            now_ += 1234;
            source_->Send(input);
        }
    }
    // End detaches the source before the recorder stops; the steps are then encoded with the
    // recorder's loop setting.
    Bytes Stop() {
        hooks_->End();
        return EncodeMacroSteps(recorder_.Stop().steps, recorder_.Loop());
    }

    // clock_ reads now_ and recorder_ reads clock_; members are built in declaration order, so
    // these three must stay in this order.
    std::uint64_t now_ = 1000;
    RecordingClock clock_{[this] { return now_; }};
    MacroRecorder recorder_{clock_.Reader()};
    FakeSource* source_ = nullptr;
    // Optional, so that SetUp, and later a test, can build the hooks again with another starter.
    std::optional<MacroRecordingHooks> hooks_;
    int recorded_ = 0;
    int stops_ = 0;
};

// The same keys as the window's own recording test (A held 20 ms, a pause of
// 300 ms, B held 30 ms) give the same bytes, whether the source names keys
// by layout (X11) or by place (input devices).
TEST_F(DesktopRecordingTest, DelayModesGiveExactBytesFromTheEventsOwnTimes) {
    // Every delay-mode case runs twice, once with keys named by layout and once by place, and both
    // must give the same bytes.
    for (const bool positional : {false, true}) {
        for (const auto& c : kTapTapBytes) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << (positional ? ", by place" : ", by layout"));
            Start(c.mode);
            // The stamps hold A for 90'020 - 90'000 = 20 ms, pause 90'320 - 90'020 = 300 ms and
            // hold B for 30 ms.
            Send({Key('A', true, 90'000, positional), Key('A', false, 90'020, positional),
                  Key('B', true, 90'320, positional), Key('B', false, 90'350, positional)});
            EXPECT_EQ(Stop(), c.bytes);
        }
    }
    // No sequence here contains the chord, so the stop listener must never fire.
    EXPECT_EQ(stops_, 0);
}

TEST_F(DesktopRecordingTest, TheStopChordEndsItAndLeavesNoneOfItsKeys) {
    Start(kDelayRecorded);
    // Ctrl+A, a right click and a side-button click are recorded; the final Ctrl and Shift are
    // held back by the chord, so no stop yet.
    Send({Key(kCtrl, true, 100), Key('A', true, 140), Key('A', false, 195), Key(kCtrl, false, 230),
          Button(RecordedInput::kRight, true, 530), Button(RecordedInput::kRight, false, 570),
          Button(RecordedInput::kSide1, true, 600), Button(RecordedInput::kSide1, false, 610),
          Key(kCtrl, true, 900), Key(kShift, true, 910)});
    EXPECT_EQ(stops_, 0);
    // F12 with Ctrl and Shift still down completes the chord.
    Send({Key(kF12, true, 920)});
    EXPECT_EQ(stops_, 1);
    // The chord's own releases, and anything else until the page stops.
    Send({Key(kF12, false, 990), Key(kShift, false, 995), Key(kCtrl, false, 999), Key('Z', true, 1200)});
    // The stop is reported only once, however many events follow.
    EXPECT_EQ(stops_, 1);
    EXPECT_EQ(recorded_, 7) << "once for each event that reached the recording";
    const MacroRecorder::Result result = recorder_.Stop();
    // The chord's held-back Ctrl and Shift never reach the recording, so nothing is left pressed
    // without a release.
    EXPECT_FALSE(result.unbalanced);
    EXPECT_EQ(EncodeMacroSteps(result.steps, recorder_.Loop()),
              (Bytes{0xFD, 0x01, 0x81, 0x01, 0xFE, 0x00, 0x28, 0x82, 0x04, 0xFE, 0x00, 0x37, 0x02, 0x04, 0xFE, 0x00,
                     0x23, 0x01, 0x01, 0xFE, 0x01, 0x2C, 0xA2, 0xFE, 0x00, 0x28, 0x22, 0xFE, 0x00, 0x1E, 0xA8, 0xFE,
                     0x00, 0x0A, 0x28, 0xFC, 0x00}));
}

TEST_F(DesktopRecordingTest, TheWindowsOwnHooksStandAsideWhileTheDesktopIsHeard) {
    Start(kDelayNone);
    // While a desktop source runs, events from the kit's window hooks are not recorded, since the
    // source hears the same keys; recording both would double them.
    kit::CInputHook::Dispatch(kit::KeyboardHookEvent{kit::WM_KEYDOWN, 'C', 0, false, 0});
    kit::CInputHook::Dispatch(kit::MouseHookEvent{kit::WM_LBUTTONDOWN, {}, 0, 0});
    EXPECT_TRUE(recorder_.Steps().empty()) << "the desktop source hears these keys itself";
    Send({Key('C', true, 5), Key('C', false, 6)});
    EXPECT_EQ(Stop(), (Bytes{0xFD, 0x01, 0x82, 0x06, 0x02, 0x06, 0xFC, 0x00}));
    EXPECT_EQ(source_, nullptr) << "the source goes with the recording";

    // Without a desktop source the window's hooks record again.
    hooks_.emplace(recorder_, clock_, MacroRecordingHooks::Listener{}, StartFake(source_, RecordingReach::OwnWindows));
    recorder_.Start();
    EXPECT_EQ(hooks_->Begin(), RecordingReach::OwnWindows);
    kit::CInputHook::Dispatch(kit::KeyboardHookEvent{kit::WM_KEYDOWN, 'C', 0, false, 0});
    // With no desktop source, the kit hook's key press is recorded as one step.
    EXPECT_EQ(recorder_.Steps().size(), 1u);
}

// Input devices know places, not layouts: on the letter-moving keyboard the
// key at a US keyboard's Q is its A, and the mouse plays that place.
TEST_F(DesktopRecordingTest, KeysByPlaceKeepTheirPlaceOnTheLetterMovingKeyboard) {
    // Selecting French with its *200 text makes LettersMoved true; both are reset before the final
    // check so later tests see the plain keyboard.
    kit::CResourceManager::GetInstance().AddText("*200", "French");
    shell::Localisation::SetCurrentLanguageName("French");
    ASSERT_TRUE(LettersMoved());
    Start(kDelayNone);
    // Places of Q, M and comma; then A and comma as an X11 French layout names them.
    Send({Key('Q', true, 1, true), Key('M', true, 2, true), Key(0xBC, true, 3, true), Key('A', true, 4),
          Key(0xBC, true, 5)});
    // Q, M and comma by place give 0x14, 0x10 and 0x36, while A and comma by French layout give
    // 0x14 and 0x10: the key at the US Q is French A.
    std::vector<int> codes;
    for (const MacroStep& step : recorder_.Steps()) codes.push_back(step.value);
    shell::Localisation::SetCurrentLanguageName("");
    kit::CResourceManager::GetInstance().ResetTextMap();
    EXPECT_EQ(codes, (std::vector<int>{0x14, 0x10, 0x36, 0x14, 0x10}));
}

// ---- The macro page ---------------------------------------------------------------

class DesktopPageTest : public FolderPageTest {
  protected:
    void SetUp() override {
        // Puts the fake desktop starter in place ahead of the base fixture's SetUp.
        startSource_ = StartFake(source_, RecordingReach::Desktop);
        FolderPageTest::SetUp();
    }
    FakeSource* source_ = nullptr;
};

TEST_F(DesktopPageTest, TheNoteNamesTheChordAndTheChordStopsFromAnotherWindow) {
    Choose("Run");
    // Hovering, clicking and leaving the record button as a user would starts recording, and the
    // desktop note appears.
    Command(kit::DUI_MSGTYPE_MOUSEENTER, "recordButton_Quoll");
    Click("recordButton_Quoll");
    Command(kit::DUI_MSGTYPE_MOUSELEAVE, "recordButton_Quoll");
    ASSERT_TRUE(window_->page->StepPanel().IsRecording());
    ASSERT_NE(source_, nullptr);
    EXPECT_TRUE(Control("macro_record_note_Quoll")->IsVisible());
    EXPECT_EQ(Control("macro_record_note_Quoll")->GetText(), Text("*831"));

    // The stamps give the delays in the list: 7010 - 7000 = 10 ms, 7090 - 7010 = 80 ms, 7100 -
    // 7090 = 10 ms.
    source_->Send({Key(kShift, true, 7000), Key('B', true, 7010), Key('B', false, 7090), Key(kShift, false, 7100)});
    EXPECT_EQ(StepTexts(), (std::vector<std::string>{"Shift", "10 ms", "B", "80 ms", "B", "10 ms", "Shift"}))
        << "the list follows the desktop's input";
    source_->Send({Key(kCtrl, true, 7500), Key(kShift, true, 7510), Key(kF12, true, 7520)});
    // The chord's stop reaches the page only after the source's event is handled, so the event
    // loop is pumped until recording ends.
    EXPECT_TRUE(window_->page->StepPanel().IsRecording()) << "the stop comes after the source's event";
    ASSERT_TRUE(shell::test::PumpUntil([&] { return !window_->page->StepPanel().IsRecording(); }));
    EXPECT_EQ(source_, nullptr);
    EXPECT_FALSE(Control("macro_record_note_Quoll")->IsVisible());
    EXPECT_TRUE(Control("AddMarcoButton_Quoll")->IsEnabled());
    // On stopping, the recording is saved into macro Run of the Guns folder file.
    EXPECT_EQ(OnDisk(FolderFile("Guns"), u"Run"),
              (Bytes{0xFD, 0x01, 0x81, 0x02, 0xFE, 0x00, 0x0A, 0x82, 0x05, 0xFE, 0x00, 0x50, 0x02, 0x05, 0xFE, 0x00,
                     0x0A, 0x01, 0x02, 0xFC, 0x00}));
}

TEST_F(MacroPageTest, TheNoteSaysWhatARecordingHears) {
    WriteFolderFile("Guns", {MakeMacroEntry(u"Run")});
    library_.LoadMacroFolder();
    FakeSource* source = nullptr;
    RecordingReach reach = RecordingReach::OwnWindows;
    // reach is captured by reference, so each Begin uses the reach the loop set last.
    startSource_ = [&](const platform::InputRecordingSource::Sink& sink) { return StartFake(source, reach)(sink); };
    Open<MarcoMangerFolder_Quoll>();
    Choose("Run");
    const std::pair<RecordingReach, const char*> cases[] = {
        {RecordingReach::Desktop, "*831"}, {RecordingReach::OwnWindowsWayland, "*832"}, {RecordingReach::OwnWindows, "*820"}};
    // Each case clicks twice: the first click starts recording and shows the note for that reach,
    // and the second stops it and hides the note.
    for (const auto& [heard, text] : cases) {
        SCOPED_TRACE(text);
        reach = heard;
        Click("recordButton_Quoll");
        EXPECT_EQ(Control("macro_record_note_Quoll")->GetText(), Text(text));
        EXPECT_TRUE(Control("macro_record_note_Quoll")->IsVisible());
        Click("recordButton_Quoll");
        EXPECT_FALSE(Control("macro_record_note_Quoll")->IsVisible());
    }
}

// Reads every file in the skin's Languages folder; each must hold a *831 text whose value contains
// kStopChordName. The count of 15 also fails when a language file is added or removed.
TEST(DesktopRecordingTexts, EveryLanguageNamesTheStopChord) {
    const std::string desktopNote = R"(<Text id="*831" value=")";
    int languages = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(VORTELIN_SKIN_DIR) / "Languages")) {
        std::ifstream in(entry.path());
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const std::size_t start = text.find(desktopNote);
        ASSERT_NE(start, std::string::npos) << entry.path();
        // value is the index just past the opening quote; the substring runs up to the next quote.
        const std::size_t value = start + desktopNote.size();
        EXPECT_NE(text.substr(value, text.find('"', value) - value).find(kStopChordName), std::string::npos)
            << entry.path();
        ++languages;
    }
    EXPECT_EQ(languages, 15);
}

}  // namespace
