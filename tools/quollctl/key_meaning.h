#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

namespace quollctl {

// A macro the device holds, as key slots of type 0x10 refer to it: by the
// address of its first event byte.
struct MacroRef {
    int address = 0;
    std::string name;
};

// What a key slot's meaning can depend on besides its own four bytes.
struct KeyMeaningContext {
    std::vector<MacroRef> macros;
    // Repeat field of fire-key entries 1-3; a fire-key slot names the first
    // entry whose field matches its own.
    std::array<int, 3> fire_key_counts{-1, -1, -1};
};

// A readable meaning of a key slot's four bytes (type, p1, p2, p3).
std::string describe_key_action(const std::array<uint8_t, 4>& action,
                                const KeyMeaningContext& context);

// Name of a one-byte key code; empty when the code has no name.
std::string key_code_name(uint8_t code);

// The four bytes of an assignment given by name, from the same tables the
// meanings come from: "disabled", a mouse button ("left", "button4"), a device
// function ("dpi-up", "dpi-down", "dpi-cycle"), a consumer key ("mute",
// "play/pause"), or keys with modifiers ("ctrl+c", "ctrl+alt+delete", "f5").
// Case does not count; '-' and '_' stand for spaces. nullopt with a message
// naming the part not understood.
std::optional<std::array<uint8_t, 4>> parse_key_action(std::string_view text, std::string& error);

// One key code by its name as typed ("f1", "page-down", "a"); nullopt when
// no code has that name.
std::optional<uint8_t> parse_key_code(std::string_view text);
// The name parse_key_code reads back as `code`; empty when there is none.
std::string key_code_typed_name(uint8_t code);

// The name parse_key_action reads back as exactly these bytes ("ctrl+c",
// "dpi-up", "play/pause"); empty when the assignment has no such name.
std::string key_action_name(const std::array<uint8_t, 4>& action);

}  // namespace quollctl
