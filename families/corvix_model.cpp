/*
 * Packs and unpacks driver mode's LED/DPI word. Each field keeps only its low 8 bits: currentLevel
 * 2, ledOn 1, ledMode 3 and ledStep 4 give 0x04030102, and SetLedDpiWord sets those four fields
 * back. LedDpiBytes splits the word lowest byte first.
 */
#include "families/corvix_model.h"

namespace families {

std::uint32_t CorvixModel::LedDpiWord() const {
    const auto byte = [](int v) { return static_cast<std::uint32_t>(v & 0xFF); };
    return byte(currentLevel) | byte(ledOn) << 8 | byte(ledMode) << 16 | byte(ledStep) << 24;
}

void CorvixModel::SetLedDpiWord(std::uint32_t word) {
    currentLevel = static_cast<int>(word & 0xFF);
    ledOn = static_cast<int>(word >> 8 & 0xFF);
    ledMode = static_cast<int>(word >> 16 & 0xFF);
    ledStep = static_cast<int>(word >> 24 & 0xFF);
}

std::array<std::uint8_t, 4> CorvixModel::LedDpiBytes() const {
    const std::uint32_t word = LedDpiWord();
    return {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
            static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

}  // namespace families
