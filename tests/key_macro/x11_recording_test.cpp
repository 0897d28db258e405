// Recording on a real X server (run under xvfb-run with Qt on xcb): the
// macro page records while another X client has the focus and xdotool types
// and clicks into it, with held modifiers and pauses; the stop chord, typed
// there too, ends the recording. The delays expected are the differences of
// the raw events' times as that other client, which watches the same raw
// events on a connection of its own, sees them: the check is exact.

// Qt (through the fixture) before Xlib, whose macros Qt's headers cannot stand.
#include <QGuiApplication>

#include "key_macro/stop_chord.h"
#include "macro_page_fixture.h"
#include "support/child_process.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

namespace {

using namespace key_macro;
using namespace key_macro::test;
using namespace std::chrono_literals;

// An X client of the test's own: a window that takes the focus and counts
// the keys it receives, and a watcher of the server's raw key and button
// events with their times.
class OtherClient {
  public:
    struct Seen {
        int type = 0;  // XI_RawKeyPress ... XI_RawButtonRelease
        int detail = 0;
        Time time = 0;
    };

    OtherClient() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) return;
        int event = 0, error = 0, major = 2, minor = 2;
        if (!XQueryExtension(display_, "XInputExtension", &opcode_, &event, &error) ||
            XIQueryVersion(display_, &major, &minor) != Success)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), kLeft, kTop, 400, 300, 0, 0, 0);
        XSelectInput(display_, window_, StructureNotifyMask | KeyPressMask);
        XMapWindow(display_, window_);
        for (XEvent e;;) {
            XNextEvent(display_, &e);
            if (e.type == MapNotify) break;
        }
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        for (int type : {XI_RawKeyPress, XI_RawKeyRelease, XI_RawButtonPress, XI_RawButtonRelease})
            XISetMask(bits, type);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
        XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
        XSync(display_, False);
        ready_ = true;
    }
    ~OtherClient() {
        if (display_) XCloseDisplay(display_);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    bool Ready() const { return ready_; }
    Window Id() const { return window_; }
    int Code(KeySym keysym) const { return XKeysymToKeycode(display_, keysym); }
    bool HasFocus() const {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        return focus == window_;
    }

    // Takes what the server sent so far.
    void Collect() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == KeyPress) ++keysReceived;
            XGenericEventCookie* cookie = &event.xcookie;
            if (cookie->type != GenericEvent || cookie->extension != opcode_ || !XGetEventData(display_, cookie))
                continue;
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            seen.push_back({cookie->evtype, raw->detail, raw->time});
            XFreeEventData(display_, cookie);
        }
    }

    // The events seen, each run of the same event counted once: xdotool
    // releases a modifier twice, and a recording drops a repeated event.
    std::vector<Seen> Distinct() const {
        std::vector<Seen> distinct;
        for (const Seen& event : seen)
            if (distinct.empty() || event.type != distinct.back().type || event.detail != distinct.back().detail)
                distinct.push_back(event);
        return distinct;
    }

    static constexpr int kLeft = 700, kTop = 100;
    std::vector<Seen> seen;
    int keysReceived = 0;

  private:
    Display* display_ = nullptr;
    int opcode_ = 0;
    Window window_ = 0;
    bool ready_ = false;
};

// What the user does in the other window, as xdotool does it, and the rows
// each event of it gives (none for the stop chord, up to its last key).
struct Action {
    int type;
    KeySym key;  // or the button for button events
    Bytes row;
};

class X11RecordingTest : public FolderPageTest {
  protected:
    void SetUp() override {
        FolderPageTest::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under an X server with QT_QPA_PLATFORM=xcb";
        other_ = std::make_unique<OtherClient>();
        ASSERT_TRUE(other_->Ready()) << "no X server with XInput 2";
    }

    // xdotool with `args`, into the other client's window.
    static void Xdotool(const std::vector<std::string>& args) {
        const vortelin::test::RunResult result = vortelin::test::run_program(XDOTOOL_PROGRAM, args);
        ASSERT_EQ(result.exit_code, 0) << result.err;
    }

    void SetDelayMode(int mode) {
        const char* options[] = {"delay_record_Quoll", "delay_setting_Quoll", "delay_no_Quoll"};
        Control<kit::COptionUI>(options[mode])->Selected(true);
        ASSERT_TRUE(shell::test::PumpUntil([&] { return window_->page->StepPanel().DelayMode() == mode; }));
        if (mode != kDelayFixed) return;
        kit::CControlUI* fixed = Control("delay_edit_Quoll");
        fixed->SetText(std::to_string(kFixedDelay));
        Pm().SendNotify(fixed, kit::DUI_MSGTYPE_TEXTCHANGED);
    }

    // The bytes the recording must give, from the times the other client saw.
    Bytes Expected(int mode, const std::vector<Action>& script) const {
        Bytes bytes{0xFD, 0x01};
        const std::vector<OtherClient::Seen> events = other_->Distinct();
        const OtherClient::Seen* last = nullptr;
        for (std::size_t i = 0; i < script.size(); ++i) {
            if (script[i].row.empty()) continue;
            const OtherClient::Seen& seen = events[i];
            if (last && mode != kDelayNone) {
                const auto ms = mode == kDelayFixed ? kFixedDelay : static_cast<int>(seen.time - last->time);
                bytes.insert(bytes.end(), {0xFE, static_cast<std::uint8_t>(ms >> 8), static_cast<std::uint8_t>(ms & 0xFF)});
            }
            bytes.insert(bytes.end(), script[i].row.begin(), script[i].row.end());
            last = &seen;
        }
        bytes.insert(bytes.end(), {0xFC, 0x00});
        return bytes;
    }

    static constexpr int kFixedDelay = 7;
    std::unique_ptr<OtherClient> other_;
};

TEST_F(X11RecordingTest, KeysAndAClickInAnotherClientGiveExactBytesInEachDelayMode) {
    const std::vector<Action> script = {
        {XI_RawKeyPress, XK_Control_L, {0x81, 0x01}},  {XI_RawKeyPress, XK_a, {0x82, 0x04}},
        {XI_RawKeyRelease, XK_a, {0x02, 0x04}},        {XI_RawKeyRelease, XK_Control_L, {0x01, 0x01}},
        {XI_RawButtonPress, 3, {0xA2}},                {XI_RawButtonRelease, 3, {0x22}},
        {XI_RawKeyPress, XK_Shift_L, {0x81, 0x02}},    {XI_RawKeyPress, XK_b, {0x82, 0x05}},
        {XI_RawKeyRelease, XK_b, {0x02, 0x05}},        {XI_RawKeyRelease, XK_Shift_L, {0x01, 0x02}},
        {XI_RawKeyPress, XK_Control_L, {}},            {XI_RawKeyPress, XK_Shift_L, {}},
        {XI_RawKeyPress, XK_F12, {}},
    };
    const std::string window = std::to_string(other_->Id());
    Choose("Run");
    // The pointer rests on the other client, where the click goes.
    Xdotool({"mousemove", "--sync", "--window", window, "50", "50"});
    for (const int mode : {kDelayRecorded, kDelayFixed, kDelayNone}) {
        SCOPED_TRACE(testing::Message() << "delay mode " << mode);
        SetDelayMode(mode);
        ASSERT_TRUE(other_->HasFocus());
        other_->seen.clear();

        Command(kit::DUI_MSGTYPE_MOUSEENTER, "recordButton_Quoll");
        Click("recordButton_Quoll");
        Command(kit::DUI_MSGTYPE_MOUSELEAVE, "recordButton_Quoll");
        ASSERT_TRUE(window_->page->StepPanel().IsRecording());
        EXPECT_EQ(Control("macro_record_note_Quoll")->GetText(), Text("*831"));

        // Ctrl+A, a pause, a right click, a pause, Shift+B, and the stop chord.
        Xdotool({"keydown", "ctrl", "key", "a", "keyup", "ctrl", "sleep", "0.3", "click", "3", "sleep", "0.2",
                 "keydown", "shift", "key", "b", "keyup", "shift", "sleep", "0.1", "key", std::string("ctrl+shift+F12")});
        ASSERT_TRUE(shell::test::PumpUntil(
            [&] {
                other_->Collect();
                return !window_->page->StepPanel().IsRecording() && other_->Distinct().size() >= script.size();
            },
            20s))
            << "recording: " << window_->page->StepPanel().IsRecording() << ", events seen: " << other_->Distinct().size();

        const std::vector<OtherClient::Seen> seen = other_->Distinct();
        ASSERT_GE(seen.size(), script.size());
        for (std::size_t i = 0; i < script.size(); ++i) {
            const bool button = script[i].type == XI_RawButtonPress || script[i].type == XI_RawButtonRelease;
            EXPECT_EQ(seen[i].type, script[i].type) << i;
            EXPECT_EQ(seen[i].detail, button ? static_cast<int>(script[i].key) : other_->Code(script[i].key)) << i;
        }
        EXPECT_GE(seen[4].time - seen[3].time, 300u) << "the pause before the click";
        EXPECT_GT(other_->keysReceived, 0) << "the keys went to the other client";
        EXPECT_EQ(OnDisk(FolderFile("Guns"), u"Run"), Expected(mode, script));
    }
    EXPECT_EQ(kStopChordName, "Ctrl+Shift+F12") << "the chord xdotool typed";
}

}  // namespace
