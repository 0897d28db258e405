#pragma once
// One device of any family behind one interface: open it, read its settings
// into the shared model, change one setting at a time through the family's
// library. Each family's library serves one device, so a family is present
// at most once.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "halvaneit_families.h"
#include "key_meaning.h"
#include "shell/device_api.h"

namespace vortelinctl {

struct Colour {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

struct DpiLevel {
    int value = 0;  // a step 0-15 on the Quoll protocol, DPI on Corvix mice
    Colour colour;
};

// The settings a family's page shows, in the family's own numbering turned
// into what a person counts (profiles and levels from 1). Absent parts are
// settings the family does not have.
struct DeviceSettings {
    int profile = 1;
    int profiles = 1;
    std::string dpi_unit;  // "step" or "dpi"; empty without DPI levels
    int dpi_count = 0;
    int dpi_current = 0;
    std::vector<DpiLevel> dpi_levels;
    std::optional<int> report_rate_hz;
    std::optional<int> lighting_effect;
    std::optional<int> lighting_speed;
    // Key tables of four-byte (Quoll protocol) or three-byte (Corvix) assignments.
    std::vector<std::vector<std::vector<uint8_t>>> key_tables;
    // Plenn: the two lighting groups' four bytes.
    std::vector<std::array<uint8_t, 4>> led_groups;
    // Quoll protocol: the rapid-fire entries' count and time, and what key
    // meanings name (the device's macros by address).
    struct FireKey {
        int count = 0;
        int time = 0;
        bool operator==(const FireKey&) const = default;
    };
    std::vector<FireKey> fire_keys;
    // Corvix: the four on/off switches, in kSwitchNames order.
    std::optional<std::array<bool, 4>> switches;
    quollctl::KeyMeaningContext key_context;
};

// What a setter did: kOk, a refusal that sent nothing (kUsage, the value does
// not fit this device) or a failed call (kDevice); `error` says which.
enum Outcome : int { kOk = 0, kDevice = 1, kUsage = 2 };

// Which settings a family has, known without its device: what a
// configuration file of the family may hold.
struct Capabilities {
    bool dpi = false;        // DPI levels with value and colour, the current level
    bool dpi_count = false;  // a settable number of levels in use
    bool report_rate = false;
    bool lighting = false;
    bool keys = false;
    bool led_groups = false;
    bool fire_keys = false;
    bool switches = false;
};

// The Corvix switches by the names the tool and its files use.
inline constexpr std::array<const char*, 4> kSwitchNames{"b4cpi", "lcpi", "firefn", "savekey"};

class FamilyDevice {
  public:
    explicit FamilyDevice(const halvaneit::FamilyRow& row) : row_(row) {}
    virtual ~FamilyDevice() = default;

    const halvaneit::FamilyRow& row() const { return row_; }

    // Opens the family's device with its IDs; false when none answers.
    virtual bool open() = 0;
    // Reads the whole configuration and then every setting.
    virtual bool read(DeviceSettings& out, std::string& error) = 0;

    virtual int set_profile(int profile, std::string& error);
    virtual int set_dpi_count(int count, std::string& error);
    virtual int set_dpi_current(int level, std::string& error);
    virtual int set_dpi_value(int level, int value, std::string& error);
    virtual int set_dpi_colour(int level, Colour colour, std::string& error);
    virtual int set_report_rate(int hz, std::string& error);
    virtual int set_lighting(std::optional<int> effect, std::optional<int> speed,
                             std::string& error);
    virtual int set_key(int table, int key, const std::vector<uint8_t>& bytes,
                        std::string& error);
    virtual int set_led_group(int group, const std::array<uint8_t, 4>& bytes, std::string& error);
    virtual int set_fire_key(int entry, int count, int time, std::string& error);
    virtual int set_switches(const std::array<bool, 4>& switches, std::string& error);

    // Limits for the checks before anything is sent.
    virtual int dpi_value_max() const { return 15; }
    virtual int dpi_value_min() const { return 0; }
    virtual int key_bytes() const { return 4; }
    virtual Capabilities capabilities() const = 0;
    virtual int lighting_effect_max() const { return 255; }
    virtual int lighting_speed_max() const { return 255; }

  protected:
    int unsupported(const char* setting, std::string& error) const;

  private:
    const halvaneit::FamilyRow& row_;
};

// The family's device on the libraries `api` bound; nullptr for a family
// whose library is missing.
std::unique_ptr<FamilyDevice> make_family_device(const shell::DeviceApi& api,
                                                 const halvaneit::FamilyRow& row);

// An entry point as a callable for a family's call table; a missing entry
// point fails like a refused call.
template <class Fn>
auto bound(Fn* entry) {
    return [entry](auto... args) { return shell::callEntry(entry, args...); };
}

// One key code as `set key` and the files take it on a keyboard: its name
// ("f1", "a", "page-down") or "0x" and two hexadecimal digits; and back.
std::optional<uint8_t> parse_key_code_text(const std::string& text, std::string& error);
std::string key_code_text(uint8_t code);

// "a setter call failed" with the family and the setting named.
int call_result(int result, const halvaneit::FamilyRow& row, const std::string& setting,
                std::string& error);

}  // namespace vortelinctl
