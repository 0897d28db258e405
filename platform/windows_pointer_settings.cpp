/*
 * Maps pointer levels to Windows settings both ways. read takes speed, precision and wheel lines
 * from system parameters, and the double-click time from the user's Mouse registry key. apply
 * first writes registry values under the Mouse and Desktop keys and then sets the matching system
 * parameters. RegistryKey opens a key under HKEY_CURRENT_USER and closes it at scope end. narrow
 * and number turn registry strings into integers.
 */
#include "platform/windows_pointer_settings.h"

#include <windows.h>

#include <charconv>
#include <optional>
#include <string>

namespace platform {

namespace {

constexpr const wchar_t* kMouseKey = L"Control Panel\\Mouse";
constexpr const wchar_t* kDesktopKey = L"Control Panel\\Desktop";
// The thresholds and acceleration Windows uses for enhanced precision.
constexpr int kPrecisionOn[3] = {6, 10, 1};
// All three zero turns enhanced precision off; read counts any nonzero value of the three as on.
constexpr int kPrecisionOff[3] = {0, 0, 0};

// key_ stays null when opening fails, so callers check isOpen before text or setText.
class RegistryKey {
public:
    RegistryKey(const wchar_t* path, REGSAM access) {
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, access, &key_) != ERROR_SUCCESS) key_ = nullptr;
    }
    ~RegistryKey() {
        if (key_) RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    bool isOpen() const { return key_ != nullptr; }

    std::optional<std::wstring> text(const wchar_t* name) const {
        wchar_t buffer[64] = {};
        // One wchar_t is held back, so the zero-filled buffer stays terminated even when the value
        // fills it. A value longer than 63 characters fails the query and gives nullopt.
        DWORD size = sizeof(buffer) - sizeof(wchar_t);
        DWORD type = 0;
        if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
            return std::nullopt;
        // Other types, such as REG_DWORD, give nullopt.
        if (type != REG_SZ && type != REG_EXPAND_SZ) return std::nullopt;
        return std::wstring(buffer);
    }

    void setText(const wchar_t* name, const std::wstring& value) const {
        // The size counts the terminating null, as REG_SZ needs. Failures are not reported.
        RegSetValueExW(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }

private:
    HKEY key_ = nullptr;
};

// The values hold decimal numbers; anything else in them can be dropped.
std::string narrow(const std::wstring& text) {
    std::string out;
    // Non-ASCII characters become '?', which number then rejects.
    for (const wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

std::optional<int> number(const std::wstring& text) {
    const std::string digits = narrow(text);
    int value = 0;
    // The whole string must parse: "500" gives 500, while "500 " or "" give nullopt. A leading '-'
    // is accepted.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

// Any field whose source fails keeps its PointerLevels default.
PointerLevels WindowsPointerSettings::read() const {
    PointerLevels levels;
    int mouse[3] = {};
    if (SystemParametersInfoW(SPI_GETMOUSE, 0, mouse, 0))
        levels.enhancedPrecision = mouse[0] != 0 || mouse[1] != 0 || mouse[2] != 0;
    int speed = 0;
    if (SystemParametersInfoW(SPI_GETMOUSESPEED, 0, &speed, 0))
        if (const auto level = speedLevelForPointerSpeed(speed)) levels.speedLevel = *level;

    if (const RegistryKey mouseKey(kMouseKey, KEY_QUERY_VALUE); mouseKey.isOpen())
        if (const auto text = mouseKey.text(L"DoubleClickSpeed"))
            if (const auto ms = number(*text)) levels.doubleClickLevel = doubleClickLevelForMs(*ms);

    // The system parameter first: it says "one screen" as WHEEL_PAGESCROLL,
    // which not every system writes to the registry as "-1".
    UINT lines = 0;
    if (SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) {
        // The count goes through text, so both sources pass through wheelLinesFromText.
        levels.wheelLines = lines == WHEEL_PAGESCROLL ? -1 : wheelLinesFromText(std::to_string(lines));
    } else if (const RegistryKey desktop(kDesktopKey, KEY_QUERY_VALUE); desktop.isOpen()) {
        if (const auto text = desktop.text(L"WheelScrollLines")) levels.wheelLines = wheelLinesFromText(narrow(*text));
    }
    // oneScreen is derived from wheelLines, so a -1 from either source sets it.
    levels.oneScreen = levels.wheelLines == -1;
    return levels;
}

void WindowsPointerSettings::apply(const PointerLevels& levels) {
    const int speed = pointerSpeedForLevel(levels.speedLevel);
    const int doubleClickMs = doubleClickMsForLevel(levels.doubleClickLevel);
    // oneScreen wins over the line count, and is stored as -1.
    const int wheelLines = levels.oneScreen ? -1 : levels.wheelLines;
    const bool precision = levels.enhancedPrecision;

    // Keys that do not open are skipped; the system parameters are set anyway.
    if (const RegistryKey mouseKey(kMouseKey, KEY_SET_VALUE); mouseKey.isOpen()) {
        // These three values mirror kPrecisionOn and kPrecisionOff in the registry.
        mouseKey.setText(L"MouseSpeed", precision ? L"1" : L"0");
        mouseKey.setText(L"MouseThreshold1", precision ? L"6" : L"0");
        mouseKey.setText(L"MouseThreshold2", precision ? L"10" : L"0");
        mouseKey.setText(L"DoubleClickSpeed", std::to_wstring(doubleClickMs));
        mouseKey.setText(L"MouseSensitivity", std::to_wstring(speed));
    }
    if (const RegistryKey desktop(kDesktopKey, KEY_SET_VALUE); desktop.isOpen())
        desktop.setText(L"WheelScrollLines", std::to_wstring(wheelLines));

    // SPI_SETMOUSESPEED takes the speed in the pointer argument itself, not through a pointer.
    SystemParametersInfoW(SPI_SETMOUSESPEED, 0, reinterpret_cast<PVOID>(static_cast<INT_PTR>(speed)),
                          SPIF_SENDCHANGE);
    int mouse[3] = {};
    const int* values = precision ? kPrecisionOn : kPrecisionOff;
    // Copied into a writable array, since SPI_SETMOUSE takes a non-const pointer.
    for (int i = 0; i < 3; ++i) mouse[i] = values[i];
    SystemParametersInfoW(SPI_SETMOUSE, 0, mouse, SPIF_SENDCHANGE);
    SystemParametersInfoW(SPI_SETDOUBLECLICKTIME, static_cast<UINT>(doubleClickMs), nullptr, SPIF_SENDCHANGE);
    // -1 cast to UINT equals WHEEL_PAGESCROLL, the one-screen value. Only this call passes
    // SPIF_UPDATEINIFILE.
    SystemParametersInfoW(SPI_SETWHEELSCROLLLINES, static_cast<UINT>(wheelLines), nullptr, SPIF_UPDATEINIFILE);
}

}  // namespace platform
