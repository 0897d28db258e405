// Macro steps: event bytes to rows and back, the size limit, captions, the
// insert list and step edits; and recording driven through the window kit's
// input hook layer with synthetic Qt events and a clock of the test's own.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <optional>

#include "key_macro/macro_entry.h"
#include "key_macro/macro_recording_hooks.h"
#include "key_macro/macro_steps.h"
#include "recording_expectations.h"
#include "shell_test_support.h"

namespace {

using namespace key_macro;
using Bytes = std::vector<std::uint8_t>;
using Steps = std::vector<MacroStep>;

// Key values of A and B as the step rows hold them; the decode cases pair 0x04 with A.
constexpr std::uint8_t kCodeA = 0x04, kCodeB = 0x05;

// Each case gives bytes and the expected rows and loop. A 0x00 count in the header becomes {1, 1},
// and a count n becomes {0, n}.
TEST(MacroSteps, DecodesRowsAndLoop) {
    const struct {
        const char* what;
        Bytes bytes;
        Steps steps;
        MacroLoop loop;
    } cases[] = {
        {"repeat 5; press A; 50 ms; release A",
         {0xFD, 0x05, 0x82, 0x04, 0xFE, 0x00, 0x32, 0x02, 0x04, 0xFC, 0x00},
         {{0x82, kCodeA}, {0xFE, 50}, {0x02, kCodeA}}, {0, 5}},
        {"while held; modifiers, mouse, movement",
         {0xFD, 0x00, 0x81, 0x01, 0xA1, 0x04, 0xFB, 0x05, 0x21, 0x01, 0x01, 0xFC, 0x00},
         {{0x81, 0x01}, {0xA1, 0xA1}, {0x04, 0xFB05}, {0x21, 0x21}, {0x01, 0x01}}, {1, 1}},
        {"stops at the terminator", {0xFD, 0x02, 0xB0, 0x00, 0x82, 0x04}, {{0xB0, 0xB0}}, {0, 2}},
        {"unknown bytes skipped, cut operands end", {0x77, 0x28, 0xFE, 0x01}, {{0x28, 0x28}}, {0, 1}},
    };
    // Case three shows decoding stopping at the 0x00 after B0, so the later press is lost. Case
    // four shows the unknown 0x77 skipped and the FE row dropped because it is missing its second
    // delay byte.
    for (const auto& c : cases) {
        const MacroSteps decoded = DecodeMacroSteps(c.bytes);
        EXPECT_EQ(decoded.steps, c.steps) << c.what;
        EXPECT_EQ(decoded.loop, c.loop) << c.what;
    }
}

// Encoding writes the FD header, emits each known row, drops the unknown 0x33 row and ends with FC
// 00.
TEST(MacroSteps, EncodesWithLoopHeaderAndEndMark) {
    const Steps steps{{0x82, kCodeA}, {0xFE, 50}, {0x02, kCodeA}, {0x04, 0xFB05},
                      {0xA1, kMouseLeft}, {0x33, 7}};
    EXPECT_EQ(EncodeMacroSteps(steps, {0, 5}),
              (Bytes{0xFD, 0x05, 0x82, 0x04, 0xFE, 0x00, 0x32, 0x02, 0x04, 0x04, 0xFB, 0x05, 0xA1,
                     0xFC, 0x00}));
    // A while-held loop encodes as count 0x00 whatever count it carries: {1, 9} gives FD 00.
    EXPECT_EQ(EncodeMacroSteps({}, {1, 9}), (Bytes{0xFD, 0x00, 0xFC, 0x00}));
    // Values are clamped on encode: 70000 ms becomes FF FE (65534), and a count of 300 becomes
    // 254.
    EXPECT_EQ(EncodeMacroSteps({{0xFE, 70000}}, {0, 300}), (Bytes{0xFD, 254, 0xFE, 0xFF, 0xFE, 0xFC, 0x00}));
    // A count of zero is written as 1, so a macro always plays at least once.
    EXPECT_EQ(EncodeMacroSteps({}, {0, 0})[1], 1);
}

// The empty macro counts 5. Key and modifier rows count 2 each, delays and movements 3 each, and a
// mouse row counts 1.
TEST(MacroSteps, SizeCountAndRoom) {
    EXPECT_EQ(MacroSizeCount({}), 5);
    EXPECT_EQ(MacroSizeCount({{0x82, 4}, {0x01, 1}, {0xFE, 9}, {0x04, 0}, {0xA2, 2}}), 5 + 2 + 2 + 3 + 3 + 1);
    // 107 key rows give 5 + 107 × 2 = 219; one more gives 221, and HasRoom needs the total plus
    // the extra to stay under 224.
    const Steps keys107(107, MacroStep{0x82, kCodeA});
    Steps keys108 = keys107;
    keys108.push_back({0x02, kCodeA});
    EXPECT_TRUE(HasRoom(keys107, 3));   // 219 + 3 < 224
    EXPECT_FALSE(HasRoom(keys108, 3));  // 221 + 3
    EXPECT_LE(EncodeMacroSteps(keys108, {}).size(), kMacroEventBytes);
}

TEST(MacroSteps, CaptionsByRowType) {
    // The lookup wraps each key in angle brackets, so a caption shows which language key a mouse
    // row used.
    const TextLookup lookup = [](std::string_view key) { return "<" + std::string(key) + ">"; };
    const struct {
        MacroStep step;
        StepCaptionText caption;
    } cases[] = {
        {{0x81, 0x01}, {2, "Control"}}, {{0x01, 0x80}, {1, "RWin"}},   {{0x81, 0x10}, {2, ""}},
        {{0x82, kCodeA}, {2, "A"}},     {{0x02, kCodeB}, {1, "B"}},    {{0xFE, 300}, {0, "300 ms"}},
        {{0x04, 0xFB05}, {3, "X: -5  Y: 5"}}, {{0xA1, kMouseLeft}, {2, "<*054>"}},
        {{0x22, 0x22}, {1, "<*055>"}},  {{0xA4, 0xA4}, {2, "<*056>"}}, {{0x28, 0x28}, {1, "<*078>"}},
        {{0xB0, kMouseSide2}, {2, "<*079>"}},
    };
    // The first caption field goes with the row kind: 2 for presses, 1 for releases, 0 for delays
    // and 3 for movement. An unnamed modifier value such as 0x10 gives empty text.
    for (const auto& c : cases)
        EXPECT_EQ(StepCaption(c.step, lookup), c.caption) << int(c.step.type) << "/" << c.step.value;
    EXPECT_EQ(StepRowMarkup({0, "50 ms"}), "{x 4}{i Image\\macroicons.png 18 0}{x 4}50 ms");
}

// A plain key inserts as 82/02 and the "Special" answer as modifier rows 81/01. A delay is clamped
// to 65534, and a click adds press, 50 ms and release.
TEST(MacroSteps, InsertsAndEdits) {
    const StepEditorAnswer key{"A", "", kCodeA, -1}, ctrl{"Control", "Special", 0x01, -1};
    EXPECT_EQ(InsertedSteps(kInsertKeyPress, key), (Steps{{0x82, kCodeA}}));
    EXPECT_EQ(InsertedSteps(kInsertKeyPress, ctrl), (Steps{{0x81, 0x01}}));
    EXPECT_EQ(InsertedSteps(kInsertKeyRelease, ctrl), (Steps{{0x01, 0x01}}));
    EXPECT_EQ(InsertedSteps(kInsertDelay, {"70000", "", 0, -1}), (Steps{{0xFE, 65534}}));
    EXPECT_EQ(InsertedSteps(kInsertRightClick, {}), (Steps{{0xA2, 0xA2}, {0xFE, 50}, {0x22, 0x22}}));
    // X of -300 is clamped to -128 (0x80) and Y 12 becomes 0x0C, packed as X high byte and Y low
    // byte.
    EXPECT_EQ(InsertedSteps(kInsertMovement, {"-300", "12", 0, -1}), (Steps{{0x04, 0x800C}}));
    // An insert index with no meaning yields no steps.
    EXPECT_TRUE(InsertedSteps(7, key).empty());

    // Each edit keeps the row's press or release direction and takes new data from the answer. A
    // negative delay becomes 0, and a mouse choice of 2 turns 21 into 24. Rows of kind None come
    // back unchanged.
    const struct {
        MacroStep row;
        StepEditorAnswer answer;
        StepEditKind kind;
        MacroStep edited;
    } edits[] = {
        {{0xFE, 10}, {"-1", "", 0, -1}, StepEditKind::Delay, {0xFE, 0}},
        {{0x02, kCodeA}, key, StepEditKind::Key, {0x02, kCodeA}},
        {{0x82, kCodeB}, ctrl, StepEditKind::Key, {0x81, 0x01}},
        {{0x04, 0}, {"3", "-4", 0, -1}, StepEditKind::Movement, {0x04, 0x03FC}},
        {{0x21, kMouseLeft}, {"", "", 0, 2}, StepEditKind::MouseButton, {0x24, 0x24}},
        {{0xA4, 0xA4}, {"", "", 0, 1}, StepEditKind::MouseButton, {0xA2, 0xA2}},
        {{0x81, 0x01}, key, StepEditKind::None, {0x81, 0x01}},
        {{0xA8, 0xA8}, {"", "", 0, 0}, StepEditKind::None, {0xA8, 0xA8}},
    };
    for (const auto& e : edits) {
        EXPECT_EQ(EditKindOf(e.row), e.kind) << int(e.row.type);
        EXPECT_EQ(EditedStep(e.row, e.answer), e.edited) << int(e.row.type);
    }
}

// ---- Recording through the kit's hooks ------------------------------------------

class MacroRecordingTest : public ::testing::Test {
  protected:
    // hooks_ is an optional so it can be built after EnsureApp; the hooks feed recorder_, whose
    // clock reads now_.
    void SetUp() override {
        // The kit's hooks watch the application: it must exist first.
        shell::test::EnsureApp();
        hooks_.emplace(recorder_);
        widget_ = std::make_unique<QWidget>();
    }
    // Each event gets a rising timestamp, but delays come from now_, which only Tap and the tests
    // move.
    void Key(Qt::Key key, bool press, bool autoRepeat = false) {
        QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier, QString(),
                        autoRepeat);
        event.setTimestamp(++stamp_);
        QApplication::sendEvent(widget_.get(), &event);
    }
    void Tap(Qt::Key key, std::uint64_t holdMs) {
        Key(key, true);
        now_ += holdMs;
        Key(key, false);
    }
    void Mouse(Qt::MouseButton button, bool press) {
        QMouseEvent event(press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, QPointF(5, 5),
                          QPointF(5, 5), button, press ? button : Qt::NoButton, Qt::NoModifier);
        event.setTimestamp(++stamp_);
        QApplication::sendEvent(widget_.get(), &event);
    }
    // Recording starts with the pointer on the record button, which then leaves it.
    void Start() {
        // Start leaves the mouse ignored; clearing that flag stands for the pointer leaving the
        // record button.
        recorder_.Start();
        recorder_.SetIgnoreMouse(false);
    }
    // Uses the recorder's own loop, so the header matches whatever SetLoop set.
    Bytes Stop() { return EncodeMacroSteps(recorder_.Stop().steps, recorder_.Loop()); }

    std::uint64_t now_ = 1000;
    quint64 stamp_ = 0;
    MacroRecorder recorder_{[this] { return now_; }};
    std::optional<MacroRecordingHooks> hooks_;
    std::unique_ptr<QWidget> widget_;
};

// Each case from kTapTapBytes supplies a delay mode and its bytes for the same input: A held 20
// ms, a 300 ms gap, then B held 30 ms.
TEST_F(MacroRecordingTest, DelayModesGiveExactBytes) {
    for (const auto& c : test::kTapTapBytes) {
        recorder_.SetDelayMode(c.mode);
        recorder_.SetFixedDelay(test::kTapFixedDelay);
        Start();
        Tap(Qt::Key_A, 20);
        now_ += 300;
        Tap(Qt::Key_B, 30);
        EXPECT_EQ(Stop(), c.bytes) << "mode " << c.mode;
    }
}

// With kDelayNone no FE rows appear. The expected bytes hold a while-held header 00, the lone Ctrl
// release, one A press and release despite the repeats, and the right click. The unreleased side
// button and Shift are gone, along with every left click made while the mouse was ignored;
// unbalanced reports that something was dropped.
TEST_F(MacroRecordingTest, RepeatsDroppedUnreleasedRemovedButtonClicksIgnored) {
    recorder_.SetDelayMode(kDelayNone);
    recorder_.SetLoop({1, 1});
    // Ctrl held before recording: only its release is recorded.
    Key(Qt::Key_Control, true);
    recorder_.Start();
    Mouse(Qt::LeftButton, true);  // the click that started recording
    Mouse(Qt::LeftButton, false);
    recorder_.SetIgnoreMouse(false);
    Key(Qt::Key_Control, false);
    Key(Qt::Key_A, true);
    Key(Qt::Key_A, false, true);  // a held key repeats as release and press pairs
    Key(Qt::Key_A, true, true);
    Key(Qt::Key_A, true);         // or as repeated presses
    Key(Qt::Key_A, false);
    Mouse(Qt::RightButton, true);
    Mouse(Qt::RightButton, false);
    Mouse(Qt::BackButton, true);  // side button 1, never released
    Key(Qt::Key_Shift, true);     // never released
    recorder_.SetIgnoreMouse(true);  // the pointer is back on the record button
    Mouse(Qt::LeftButton, true);
    const MacroRecorder::Result result = recorder_.Stop();
    EXPECT_TRUE(result.unbalanced);
    EXPECT_EQ(EncodeMacroSteps(result.steps, recorder_.Loop()),
              (Bytes{0xFD, 0x00, 0x01, 0x01, 0x82, 0x04, 0x02, 0x04, 0xA2, 0x22, 0xFC, 0x00}));
    EXPECT_FALSE(recorder_.IsRecording());
    Key(Qt::Key_B, true);
    EXPECT_EQ(recorder_.Steps().size(), result.steps.size()) << "stopped: nothing more";
}

// 60 taps are 120 key events, but recording stops at 108 rows, which is 221 by the size count, the
// largest that still leaves room.
TEST_F(MacroRecordingTest, TakesAtMost108KeyEvents) {
    recorder_.SetDelayMode(kDelayNone);
    Start();
    for (int i = 0; i < 60; ++i) Tap(i % 2 ? Qt::Key_A : Qt::Key_B, 5);
    const MacroRecorder::Result result = recorder_.Stop();
    EXPECT_EQ(result.steps.size(), 108u);
    EXPECT_LE(EncodeMacroSteps(result.steps, recorder_.Loop()).size(), kMacroEventBytes);
    // With delays the last event still fits: at most 224 bytes.
    recorder_.SetDelayMode(kDelayRecorded);
    Start();
    for (int i = 0; i < 60; ++i) Tap(Qt::Key_A, 5);
    Mouse(Qt::MiddleButton, true);
    const Bytes bytes = EncodeMacroSteps(recorder_.Stop().steps, recorder_.Loop());
    EXPECT_LE(bytes.size(), kMacroEventBytes);
    EXPECT_GT(bytes.size(), kMacroEventBytes - 6);
}

}  // namespace
