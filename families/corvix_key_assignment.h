#pragma once
// A Corvix button's three-byte assignment beside the program's four-byte
// key actions. Mouse buttons and the controller's DPI and profile functions
// read the same in both; what only the Corvix can say travels as a
// Corvix-only action that carries its three bytes along unchanged, so that
// a table shown through the shared panels comes back byte for byte.

#include <optional>
#include <string>

#include "families/corvix_model.h"
#include "mouse/mouse_model.h"

namespace families {

// The action type that carries a Corvix assignment the catalogue lacks.
inline constexpr std::uint8_t kCorvixOnlyAction = 0xFF;

// The key action standing for an assignment.
mouse::KeyAction ActionOfCorvixKey(const CorvixKey& key);
// The assignment an action stands for; none when the Corvix cannot hold it.
std::optional<CorvixKey> CorvixKeyOfAction(const mouse::KeyAction& action);
// Whether the key assignment dialog may offer an action on a Corvix.
bool CorvixCanHold(const mouse::KeyAction& action);

// The label of an assignment in the interface language.
std::string CorvixKeyCaption(const CorvixKey& key);

}  // namespace families
