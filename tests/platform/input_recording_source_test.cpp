// The recording sources below the macro page: the input-device source on
// fake devices that replay recorded event sequences (as the kernel hands
// them over), and the two tables that name keys by their virtual keys.

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <cerrno>
#include <deque>
#include <map>

#include "platform/evdev_recording_source.h"
#include "platform/linux_key_codes.h"
#include "platform/x11_keysym_keys.h"
#include "platform/x11_recording_source.h"
#include "test_support.h"

namespace platform {
namespace {

using Inputs = std::vector<RecordedInput>;

// One device as the fake system plays it.
struct FakeDevice {
    // A nonzero value makes openDevice return its negative, in the -errno style of the other
    // calls.
    int openError = 0;  // errno the open fails with
    // The (event type, code) pairs that hasCode answers true for.
    std::vector<std::pair<unsigned, unsigned>> codes;
    std::deque<InputDeviceEvent> events;
    bool gone = false;  // reads fail with ENODEV once the queue is empty
};

// Handles are indices into handles_, given out in order of successful opens starting at 0; closed
// records each handle closeDevice gets, in order.
class FakeEvdevSystem : public EvdevSystem {
public:
    std::map<std::string, FakeDevice> devices;  // by name under the directory
    std::vector<std::string> extraNames;         // entries that are no device
    bool listable = true;
    std::vector<std::string> openedPaths;
    std::vector<int> closed;

    // Only "/dev/input" can be listed. Device names are pushed to the front one by one, so they
    // come out in reverse of the map's sorted order, ahead of extraNames.
    std::optional<std::vector<std::string>> listDirectory(const std::string& path) override {
        if (!listable || path != "/dev/input") return std::nullopt;
        std::vector<std::string> names = extraNames;
        for (const auto& [name, device] : devices) names.insert(names.begin(), name);
        return names;
    }
    // The path's prefix is cut off to find the map entry; an unknown name gives -ENOENT, and no
    // handle is used up on failure.
    int openDevice(const std::string& path) override {
        const std::string name = path.substr(std::string("/dev/input/").size());
        const auto it = devices.find(name);
        if (it == devices.end()) return -ENOENT;
        if (it->second.openError) return -it->second.openError;
        openedPaths.push_back(path);
        handles_.push_back(&it->second);
        return static_cast<int>(handles_.size() - 1);
    }
    void closeDevice(int handle) override { closed.push_back(handle); }
    bool hasCode(int handle, unsigned type, unsigned code) override {
        for (const auto& [t, c] : handles_.at(static_cast<std::size_t>(handle))->codes)
            if (t == type && c == code) return true;
        return false;
    }
    // 1 with an event, 0 when the queue is empty and more may come, -ENODEV when it is empty and
    // the device is gone.
    int nextEvent(int handle, InputDeviceEvent& event) override {
        FakeDevice& device = *handles_.at(static_cast<std::size_t>(handle));
        if (device.events.empty()) return device.gone ? -ENODEV : 0;
        event = device.events.front();
        device.events.pop_front();
        return 1;
    }
    // No descriptor to poll, so the tests pull events themselves with readAll().
    int watchDescriptor(int) override { return -1; }

private:
    std::vector<FakeDevice*> handles_;
};

// A keyboard and a mouse as the kernel describes them.
const std::vector<std::pair<unsigned, unsigned>> kKeyboardCodes = {{EV_KEY, KEY_A}, {EV_KEY, KEY_LEFTCTRL}};
const std::vector<std::pair<unsigned, unsigned>> kMouseCodes = {{EV_KEY, BTN_LEFT}, {EV_REL, REL_X}};

// An event at `ms` milliseconds past second 5000 of the monotonic clock.
InputDeviceEvent At(std::int64_t ms, std::uint16_t type, std::uint16_t code, std::int32_t value) {
    // The extra 250 µs test sub-millisecond truncation. At(2010, …) gives second 5002 and 10250
    // µs, which must come out as 5002010 ms, as in Button(..., 2010).
    return {type, code, value, 5000 + ms / 1000, (ms % 1000) * 1000 + 250};
}
// One key change as a keyboard reports it: scan code, key, report end.
std::vector<InputDeviceEvent> KeyReport(std::int64_t ms, std::uint16_t key, std::int32_t value) {
    // The MSC_SCAN and SYN_REPORT around the key event are what a real keyboard sends; the
    // expected inputs show neither produces anything.
    return {At(ms, EV_MSC, MSC_SCAN, 0x70000 + key), At(ms, EV_KEY, key, value), At(ms, EV_SYN, SYN_REPORT, 0)};
}

// Times are milliseconds of the same clock: 5000000 + ms is second 5000 plus the offset At() uses.
RecordedInput Key(unsigned virtualKey, bool press, std::uint64_t ms) {
    return {RecordedInput::Kind::Key, press, virtualKey, true, 0, 5000000 + ms};
}
RecordedInput Button(int button, bool press, std::uint64_t ms) {
    return {RecordedInput::Kind::Button, press, 0, false, button, 5000000 + ms};
}

class EvdevRecordingSourceTest : public ::testing::Test {
protected:
    EvdevRecordingSourceTest() {
        // The raw pointer is taken before ownership moves into the source, so the tests can still
        // change the fake devices.
        auto system = std::make_unique<FakeEvdevSystem>();
        system_ = system.get();
        source_ = std::make_unique<EvdevRecordingSource>(std::move(system));
    }
    void Queue(const std::string& device, const std::vector<InputDeviceEvent>& events) {
        auto& queue = system_->devices[device].events;
        queue.insert(queue.end(), events.begin(), events.end());
    }
    bool Start() {
        // Every input is kept in heard_ before onInput_ runs, so a test acting inside the sink
        // still sees the input that triggered it.
        return source_->start([this](const RecordedInput& input) {
            heard_.push_back(input);
            if (onInput_) onInput_(input);
        });
    }

    FakeEvdevSystem* system_ = nullptr;
    std::unique_ptr<EvdevRecordingSource> source_;
    Inputs heard_;
    std::function<void(const RecordedInput&)> onInput_;
};

TEST_F(EvdevRecordingSourceTest, OpensTheReadableKeyboardsAndMiceOnly) {
    // Of these, only event0 and event3 stay open. The power button is opened and then closed,
    // event2 is refused, mouse0 is never opened despite its mouse codes, and by-id and by-path are
    // not devices.
    system_->devices["event0"] = {0, kKeyboardCodes, {}, false};
    system_->devices["event1"] = {0, {{EV_KEY, KEY_POWER}}, {}, false};  // the power button
    system_->devices["event2"] = {EACCES, kKeyboardCodes, {}, false};     // not in the input group
    system_->devices["event3"] = {0, kMouseCodes, {}, false};
    system_->devices["mouse0"] = {0, kMouseCodes, {}, false};             // the old interface
    system_->extraNames = {"by-id", "by-path"};
    ASSERT_TRUE(Start());
    EXPECT_EQ(source_->devicePaths(), (std::vector<std::string>{"/dev/input/event0", "/dev/input/event3"}));
    // Handle 1 is the second device opened, the power button, closed before start returns.
    EXPECT_EQ(system_->closed, std::vector<int>{1}) << "the power button is closed at once";
    source_->stop();
    // stop() closes the two remaining handles after the one already closed.
    EXPECT_EQ(system_->closed, (std::vector<int>{1, 0, 2}));
    EXPECT_TRUE(source_->devicePaths().empty());
}

TEST_F(EvdevRecordingSourceTest, NothingReadableMeansNoSource) {
    struct Case {
        const char* what;
        bool listable;
        std::map<std::string, FakeDevice> devices;
    };
    // The same source is started again for each case, so a failed start must leave it ready to be
    // started again with no devices.
    const Case cases[] = {
        {"no /dev/input", false, {}},
        {"no devices", true, {}},
        {"every device refused", true, {{"event0", {EACCES, kKeyboardCodes, {}, false}}, {"event1", {EPERM, kMouseCodes, {}, false}}}},
        {"no keys or buttons", true, {{"event0", {0, {{EV_SW, SW_LID}}, {}, false}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        system_->listable = c.listable;
        system_->devices = c.devices;
        EXPECT_FALSE(Start());
        EXPECT_TRUE(source_->devicePaths().empty());
    }
}

// Ctrl+A, a pause, B held until the keyboard repeats it, and a mouse's left
// click, side buttons and movement, as the two devices report them.
TEST_F(EvdevRecordingSourceTest, RecordedSequencesBecomeKeysAndButtonsWithTheirOwnTimes) {
    system_->devices["event0"] = {0, kKeyboardCodes, {}, false};
    system_->devices["event1"] = {0, kMouseCodes, {}, false};
    // Value 2 is the keyboard's auto-repeat, which the expected list drops: B has only its press
    // at 430 and its release at 1000.
    for (const auto& report : {KeyReport(0, KEY_LEFTCTRL, 1), KeyReport(40, KEY_A, 1), KeyReport(95, KEY_A, 0),
                               KeyReport(130, KEY_LEFTCTRL, 0), KeyReport(430, KEY_B, 1),
                               KeyReport(930, KEY_B, 2), KeyReport(963, KEY_B, 2), KeyReport(1000, KEY_B, 0),
                               KeyReport(1010, KEY_F12, 1), KeyReport(1011, KEY_KP1, 1)})
        Queue("event0", report);
    // Of the mouse's events, relative motion, the wheel, the scan code and BTN_TOUCH give no
    // input. The release at 2090 counts even without its own SYN_REPORT, and BTN_SIDE and
    // BTN_EXTRA become kSide1 and kSide2.
    Queue("event1", {At(2000, EV_REL, REL_X, 5), At(2000, EV_REL, REL_Y, -3), At(2000, EV_SYN, SYN_REPORT, 0),
                     At(2010, EV_MSC, MSC_SCAN, 0x90001), At(2010, EV_KEY, BTN_LEFT, 1),
                     At(2010, EV_SYN, SYN_REPORT, 0), At(2090, EV_KEY, BTN_LEFT, 0), At(2100, EV_KEY, BTN_SIDE, 1),
                     At(2150, EV_KEY, BTN_EXTRA, 0), At(2200, EV_REL, REL_WHEEL, 1), At(2300, EV_KEY, BTN_RIGHT, 1),
                     At(2310, EV_KEY, BTN_MIDDLE, 0), At(2320, EV_KEY, BTN_TOUCH, 1)});
    ASSERT_TRUE(Start());
    source_->readAll();
    // 0xA2 is the virtual key the key table gives left Ctrl, 0x7B F12 and 0x61 keypad 1.
    EXPECT_EQ(heard_, (Inputs{Key(0xA2, true, 0), Key('A', true, 40), Key('A', false, 95), Key(0xA2, false, 130),
                              Key('B', true, 430), Key('B', false, 1000), Key(0x7B, true, 1010),
                              Key(0x61, true, 1011), Button(RecordedInput::kLeft, true, 2010),
                              Button(RecordedInput::kLeft, false, 2090), Button(RecordedInput::kSide1, true, 2100),
                              Button(RecordedInput::kSide2, false, 2150), Button(RecordedInput::kRight, true, 2300),
                              Button(RecordedInput::kMiddle, false, 2310)}));
}

TEST_F(EvdevRecordingSourceTest, AnUnpluggedDeviceIsClosedAndTheOthersGoOn) {
    system_->devices["event0"] = {0, kKeyboardCodes, {}, false};
    system_->devices["event1"] = {0, kMouseCodes, {}, false};
    ASSERT_TRUE(Start());
    // After this report is read, the empty queue of a gone device makes the next read fail with
    // ENODEV.
    Queue("event0", KeyReport(10, KEY_A, 1));
    system_->devices["event0"].gone = true;
    Queue("event1", {At(20, EV_KEY, BTN_LEFT, 1)});
    source_->readAll();
    EXPECT_EQ(source_->devicePaths(), std::vector<std::string>{"/dev/input/event1"});
    // Handle 0 is event0, the keyboard; only it is closed, and the mouse keeps its handle.
    EXPECT_EQ(system_->closed, std::vector<int>{0});
    // Events queued after the unplug are read from the remaining device alone.
    Queue("event1", {At(30, EV_KEY, BTN_LEFT, 0)});
    source_->readAll();
    EXPECT_EQ(heard_, (Inputs{Key('A', true, 10), Button(RecordedInput::kLeft, true, 20),
                              Button(RecordedInput::kLeft, false, 30)}));
}

TEST_F(EvdevRecordingSourceTest, StoppingInsideTheSinkEndsTheDelivery) {
    system_->devices["event0"] = {0, kKeyboardCodes, {}, false};
    system_->devices["event1"] = {0, kMouseCodes, {}, false};
    for (const auto& report : {KeyReport(0, KEY_A, 1), KeyReport(10, KEY_F12, 1), KeyReport(20, KEY_B, 1)})
        Queue("event0", report);
    Queue("event1", {At(30, EV_KEY, BTN_LEFT, 1)});
    ASSERT_TRUE(Start());
    // Stopping on F12 (0x7B) must end readAll(), so neither the later B nor the mouse click is
    // heard.
    onInput_ = [this](const RecordedInput& input) {
        if (input.virtualKey == 0x7B) source_->stop();
    };
    source_->readAll();
    EXPECT_EQ(heard_, (Inputs{Key('A', true, 0), Key(0x7B, true, 10)}));
    EXPECT_TRUE(source_->devicePaths().empty());
    // stop() from inside the sink still closes both handles, in order.
    EXPECT_EQ(system_->closed, (std::vector<int>{0, 1}));
}

TEST(KeyTables, KeysAreNamedAsTheWindowKitNamesThem) {
    // Letters, digits and F-keys map straight to virtual keys; KEY_RESERVED and KEY_FN have none
    // and give 0.
    const std::pair<unsigned, unsigned> places[] = {
        {KEY_Q, 'Q'},      {KEY_P, 'P'},        {KEY_A, 'A'},        {KEY_L, 'L'},       {KEY_Z, 'Z'},
        {KEY_M, 'M'},      {KEY_1, '1'},        {KEY_0, '0'},        {KEY_F1, 0x70},     {KEY_F10, 0x79},
        {KEY_F11, 0x7A},   {KEY_F12, 0x7B},     {KEY_F13, 0x7C},     {KEY_F24, 0x87},    {KEY_SEMICOLON, 0xBA},
        {KEY_GRAVE, 0xC0}, {KEY_LEFTCTRL, 0xA2}, {KEY_RIGHTALT, 0xA5}, {KEY_LEFTMETA, 0x5B}, {KEY_KP0, 0x60},
        {KEY_KPENTER, 0x0D}, {KEY_PLAYPAUSE, 0xB3}, {KEY_102ND, 0xE2}, {KEY_RESERVED, 0}, {KEY_FN, 0},
    };
    for (const auto& [code, virtualKey] : places) EXPECT_EQ(virtualKeyOfLinuxKey(code), virtualKey) << code;
    // Keysyms map by the key that makes them: lower-case a gives 'A', '!' gives '1' and ')' gives
    // '0'. ISO_Level3_Shift gives 0xA5 like right Alt, and ü has no virtual key.
    const std::pair<unsigned long, unsigned> keysyms[] = {
        {XK_a, 'A'},         {XK_Z, 'Z'},           {XK_7, '7'},           {XK_exclam, '1'},   {XK_parenright, '0'},
        {XK_F1, 0x70},       {XK_F24, 0x87},        {XK_KP_3, 0x63},       {XK_KP_End, 0x23},  {XK_Shift_R, 0xA1},
        {XK_Control_L, 0xA2}, {XK_ISO_Level3_Shift, 0xA5}, {XK_Super_R, 0x5C}, {XK_colon, 0xBA}, {XK_bar, 0xDC},
        {XF86XK_AudioPlay, 0xB3}, {XK_udiaeresis, 0}, {0, 0},
    };
    for (const auto& [keysym, virtualKey] : keysyms) EXPECT_EQ(virtualKeyOfKeysym(keysym), virtualKey) << keysym;
}

TEST(X11RecordingSource, WithoutAServerThereIsNoSource) {
    // With DISPLAY unset there is no server to reach, so start must fail without calling the sink.
    const test::ScopedEnv display("DISPLAY", std::nullopt);
    X11RecordingSource source;
    EXPECT_FALSE(source.start([](const RecordedInput&) { ADD_FAILURE() << "nothing to hear"; }));
}

}  // namespace
}  // namespace platform
