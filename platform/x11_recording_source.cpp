#include "platform/x11_recording_source.h"

// Qt before Xlib, whose macros (Status, Bool, ...) Qt's headers cannot stand.
#include <QSocketNotifier>
#include <QTimer>
#include <optional>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include "platform/linux_key_codes.h"
#include "platform/x11_keysym_keys.h"

namespace platform {
namespace {

// X keycodes are the kernel's key codes shifted by 8.
constexpr unsigned kKeycodeOffset = 8;

// The key's virtual key under the layout and group in use, with Num Lock
// deciding what the number pad is; keys the table does not know are named
// by their place.
unsigned virtualKeyOfKeycode(Display* display, unsigned keycode) {
    XkbStateRec state{};
    XkbGetState(display, XkbUseCoreKbd, &state);
    const unsigned numLock = XkbKeysymToModifiers(display, XK_Num_Lock);
    KeySym keysym = NoSymbol;
    unsigned consumed = 0;
    XkbLookupKeySym(display, static_cast<KeyCode>(keycode),
                    XkbBuildCoreState(state.locked_mods & numLock, state.group), &consumed, &keysym);
    if (const unsigned virtualKey = virtualKeyOfKeysym(keysym)) return virtualKey;
    return keycode >= kKeycodeOffset ? virtualKeyOfLinuxKey(keycode - kKeycodeOffset) : 0;
}

std::optional<int> buttonOfX(int detail) {
    switch (detail) {
        case 1: return RecordedInput::kLeft;
        case 2: return RecordedInput::kMiddle;
        case 3: return RecordedInput::kRight;
        case 8: return RecordedInput::kSide1;  // back
        case 9: return RecordedInput::kSide2;  // forward
        default: return std::nullopt;          // the wheel's buttons 4 to 7
    }
}

}  // namespace

struct X11RecordingSource::Connection {
    Display* display = nullptr;
    int opcode = 0;
    std::unique_ptr<QSocketNotifier> notifier;
    // Server time is 32 bits of milliseconds; it is carried on past a wrap.
    std::uint32_t lastTime = 0;
    std::uint64_t elapsed = 0;
    bool timed = false;

    ~Connection() {
        if (notifier) {
            // Stopping may happen inside the notifier's own signal.
            notifier->setEnabled(false);
            notifier.release()->deleteLater();
        }
        if (display) XCloseDisplay(display);
    }

    std::uint64_t timeOf(Time serverTime) {
        const auto now = static_cast<std::uint32_t>(serverTime);
        if (timed) elapsed += static_cast<std::uint32_t>(now - lastTime);
        lastTime = now;
        timed = true;
        return elapsed;
    }
};

X11RecordingSource::X11RecordingSource() = default;

X11RecordingSource::~X11RecordingSource() { stop(); }

bool X11RecordingSource::start(Sink sink) {
    stop();
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    if (!connection->display) return false;
    Display* display = connection->display;
    int event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &connection->opcode, &event, &error)) return false;
    // 2.1 and later deliver raw events even while another client grabs the device.
    int major = 2, minor = 2;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2) return false;

    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XISetMask(bits, XI_RawButtonPress);
    XISetMask(bits, XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    // Input after start() returns is heard.
    XSync(display, False);

    sink_ = std::move(sink);
    connection->notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(display), QSocketNotifier::Read);
    QObject::connect(connection->notifier.get(), &QSocketNotifier::activated, [this] { readEvents(); });
    // A round trip may already have queued events the socket no longer shows.
    QTimer::singleShot(0, connection->notifier.get(), [this] { readEvents(); });
    connection_ = std::move(connection);
    return true;
}

void X11RecordingSource::stop() {
    connection_.reset();
}

void X11RecordingSource::readEvents() {
    while (connection_ && XPending(connection_->display) > 0) {
        Display* display = connection_->display;
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != connection_->opcode ||
            !XGetEventData(display, cookie))
            continue;
        const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
        std::optional<RecordedInput> input;
        switch (cookie->evtype) {
            case XI_RawKeyPress:
            case XI_RawKeyRelease:
                input = RecordedInput{.kind = RecordedInput::Kind::Key,
                                      .press = cookie->evtype == XI_RawKeyPress,
                                      .virtualKey = virtualKeyOfKeycode(display, static_cast<unsigned>(raw->detail))};
                break;
            case XI_RawButtonPress:
            case XI_RawButtonRelease:
                if (const auto button = buttonOfX(raw->detail))
                    input = RecordedInput{.kind = RecordedInput::Kind::Button,
                                          .press = cookie->evtype == XI_RawButtonPress,
                                          .button = *button};
                break;
            default:
                break;
        }
        if (input) input->timeMs = connection_->timeOf(raw->time);
        XFreeEventData(display, cookie);
        // The sink may stop the source; the loop then ends.
        if (input && sink_) sink_(*input);
    }
}

}  // namespace platform
