/*
 * Translates between a Corvix button's three bytes and the program's four-byte KeyAction. Mouse
 * buttons (type 0x01 with a p1 from kMouseButtons) and device functions that have a catalogue
 * action map both ways. Any other assignment becomes a kCorvixOnlyAction carrying type, p1 and p2,
 * which CorvixKeyOfAction unpacks unchanged.
 */
#include "families/corvix_key_assignment.h"

#include <array>
#include <utility>

#include "key_macro/key_catalogue.h"
#include "shell/localisation.h"

namespace families {
namespace {

using mouse::KeyAction;

constexpr std::uint8_t kTypeMouseButton = 0x01;
constexpr std::uint8_t kTypeDeviceFunction = 0x07;
constexpr std::array<std::uint8_t, 5> kMouseButtons{0x01, 0x02, 0x04, 0x08, 0x10};

// The controller's own functions (first parameter) and the catalogue's
// action for each that has one.
struct DeviceFunction {
    std::uint8_t code;
    const char* caption;
    std::optional<KeyAction> action;
};
// Code 0x04 has no action, so it always travels as a Corvix-only action. The dialog cannot offer
// it, but its caption still comes from this table.
const std::array<DeviceFunction, 5> kDeviceFunctions{{
    {0x01, "*119", KeyAction{0x04, 0x01, 0, 0}},  // DPI up
    {0x02, "*120", KeyAction{0x04, 0x02, 0, 0}},  // DPI down
    {0x03, "*121", KeyAction{0x04, 0x03, 0, 0}},  // DPI cycle
    {0x04, "*418", std::nullopt},                 // the Corvix's single fire key
    {0x05, "*091", KeyAction{0x09, 0x02, 0, 0}},  // profile switch
}};

bool IsMouseButton(std::uint8_t bit) {
    for (std::uint8_t button : kMouseButtons)
        if (button == bit) return true;
    return false;
}

}  // namespace

KeyAction ActionOfCorvixKey(const CorvixKey& key) {
    // p2 must be zero. {0x01, 0x04, 0} becomes {0x01, 0x04, 0, 0}, while {0x01, 0x03, 0} has two
    // bits set and falls through to the Corvix-only form.
    if (key.type == kTypeMouseButton && key.p2 == 0 && IsMouseButton(key.p1))
        return {kTypeMouseButton, key.p1, 0, 0};
    if (key.type == kTypeDeviceFunction && key.p2 == 0)
        for (const DeviceFunction& function : kDeviceFunctions)
            if (function.code == key.p1 && function.action) return *function.action;
    return {kCorvixOnlyAction, key.type, key.p1, key.p2};
}

std::optional<CorvixKey> CorvixKeyOfAction(const KeyAction& action) {
    // This check comes first, so an 0xFF action comes back as its three bytes whatever they hold.
    if (action.type == kCorvixOnlyAction) return CorvixKey{action.p1, action.p2, action.p3};
    if (action.type == kTypeMouseButton && action.p2 == 0 && action.p3 == 0 && IsMouseButton(action.p1))
        return CorvixKey{kTypeMouseButton, action.p1, 0};
    for (const DeviceFunction& function : kDeviceFunctions)
        if (function.action == action) return CorvixKey{kTypeDeviceFunction, function.code, 0};
    return std::nullopt;
}

bool CorvixCanHold(const KeyAction& action) {
    // Corvix-only actions are refused here even though CorvixKeyOfAction accepts them, so the
    // dialog offers only catalogue actions that map to three bytes.
    return action.type != kCorvixOnlyAction && CorvixKeyOfAction(action).has_value();
}

std::string CorvixKeyCaption(const CorvixKey& key) {
    if (key.type == kTypeDeviceFunction) {
        for (const DeviceFunction& function : kDeviceFunctions)
            if (function.code == key.p1) return shell::Localisation::LookUp(function.caption);
        // A device-function code missing from the table gives an empty caption.
        return {};
    }
    // Built once and passed to every catalogue lookup as a default-constructed MouseModel.
    static mouse::MouseModel noMacros;
    return key_macro::KeyActionCaption(KeyAction{key.type, key.p1, key.p2, 0}, noMacros);
}

}  // namespace families
