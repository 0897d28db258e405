/*
 * Builds the device object for Corvix mice on either of two entry-point tables, both reduced to
 * one CorvixCalls of std::function members so a single class serves both. `read` runs the
 * library's read call and then queries each getter into a fresh DeviceSettings. Each setter stages
 * one value, and `commit` follows it with the write call so the mouse takes it. The switch and
 * controller-LED calls are filled only from the Corvix table; the driver table leaves them empty,
 * and `read`, the setters and `capabilities` all test for that. `make_corvix_device` picks the
 * table by the row's family number.
 */
#include "corvix_family_device.h"

#include <functional>

namespace vortelinctl {

namespace {

using shell::callEntry;

// The shared calls of the two Corvix libraries, one shape for both.
struct CorvixCalls {
    // Takes the row's vendor and product id; `open` treats a result of 0 as success.
    std::function<int(int, int)> open;
    std::function<int()> read;
    std::function<int()> write;
    std::function<int(int*)> get_key_mode;
    std::function<int(int)> set_key_mode;
    std::function<int(int*)> get_current;
    std::function<int(int)> set_current;
    std::function<int(int*, int)> get_dpi;
    std::function<int(int, int)> set_dpi;
    std::function<int(int*, int*, int*, int)> get_rgb;
    std::function<int(int, int, int, int)> set_rgb;
    std::function<int(int, int, unsigned char*, unsigned char*, unsigned char*)> get_key;
    std::function<int(int, int, unsigned char, unsigned char, unsigned char)> set_key;
    // Corvix only: the four switches, and the controller LED's mode and speed.
    std::function<int(int*, int*, int*, int*)> get_switches;
    std::function<int(int, int, int, int)> set_switches;
    std::function<int(int*)> get_led_mode, get_led_step;
    std::function<int(int)> set_led_mode, set_led_step;
};

// Assigns the twelve calls whose entry names differ only by the suffix S, so it needs a local `c`
// in scope where it is expanded.
#define VORTELINCTL_CORVIX_CALLS(t, S)                          \
    c.read = bound(t.ReadMCUDevice_##S);                        \
    c.write = bound(t.WriteMCUDevice_##S);                      \
    c.get_key_mode = bound(t.Device_Get_Key_Mode_##S);          \
    c.set_key_mode = bound(t.Device_Set_Key_Mode_##S);          \
    c.get_current = bound(t.Device_Get_Current_CPI_##S);        \
    c.set_current = bound(t.Device_Set_Current_CPI_##S);        \
    c.get_dpi = bound(t.Device_Get_CPI_Value_##S);              \
    c.set_dpi = bound(t.Device_Set_CPI_Value_##S);              \
    c.get_rgb = bound(t.Device_Get_CPI_RGB_##S);                \
    c.set_rgb = bound(t.Device_Set_CPI_RGB_##S);                \
    c.get_key = bound(t.Device_Get_Pro_File_Data_##S);          \
    c.set_key = bound(t.Device_Set_Pro_File_Data_##S);

// The Corvix table also supplies the switch and LED mode/step calls, which turns on lighting and
// switches in `capabilities`.
CorvixCalls corvix_calls(const shell::CorvixEntryPoints& t) {
    CorvixCalls c;
    VORTELINCTL_CORVIX_CALLS(t, Corvix)
    c.open = bound(t.InitMCUDevice_Corvix);
    c.get_switches = bound(t.Device_Get_LedSpecialKeys_Corvix);
    c.set_switches = bound(t.Device_Set_LedSpecialKeys_Corvix);
    c.get_led_mode = bound(t.Device_Get_MCULED_Current_Mode_Corvix);
    c.set_led_mode = bound(t.Device_Set_MCULED_Current_Mode_Corvix);
    c.get_led_step = bound(t.Device_Get_MCULED_Current_Step_Corvix);
    c.set_led_step = bound(t.Device_Set_MCULED_Current_Step_Corvix);
    return c;
}

// Leaves the switch and LED functions empty, so `capabilities` reports no lighting or switches and
// their setters answer through `unsupported`.
CorvixCalls driver_calls(const shell::CorvixDriverEntryPoints& t) {
    CorvixCalls c;
    VORTELINCTL_CORVIX_CALLS(t, Corvix_Driver)
    // A LED/DPI word out of range is left out: the mouse keeps its own.
    c.open = [&t](int vid, int pid) {
        return callEntry(t.InitMCUDevice_Corvix_Driver, vid, pid, 0xFF, 0xFF, 0xFF, 0xFF);
    };
    return c;
}
#undef VORTELINCTL_CORVIX_CALLS

// Fixed shape reported by `read`: 7 DPI levels and 2 key tables of 9 keys, each key 3 bytes (see
// `key_bytes`).
constexpr int kDpiLevels = 7;
constexpr int kKeyTables = 2;
constexpr int kKeys = 9;

class CorvixFamilyDevice : public FamilyDevice {
  public:
    CorvixFamilyDevice(const halvaneit::FamilyRow& row, CorvixCalls calls)
        : FamilyDevice(row), c_(std::move(calls)) {}

    bool open() override { return c_.open(row().vendorId, row().productId) == 0; }

    bool read(DeviceSettings& s, std::string& error) override {
        // A failed read returns before any getter runs, so `s` is left as the caller passed it.
        if (c_.read() != 0) {
            error = "cannot read the configuration of the " + std::string(row().name) + " device";
            return false;
        }
        // Reset first so nothing from an earlier read survives, e.g. `switches` stays nullopt when
        // the getter is absent.
        s = DeviceSettings{};
        s.profiles = kKeyTables;
        int mode = 0;
        // Getter results are not checked; a failed getter leaves 0, which reads as profile 1. The
        // key mode is 0-based: mode 1 is profile 2.
        c_.get_key_mode(&mode);
        s.profile = mode + 1;
        s.dpi_unit = "dpi";
        s.dpi_count = kDpiLevels;
        int current = 0;
        c_.get_current(&current);
        s.dpi_current = current + 1;
        for (int level = 0; level < kDpiLevels; ++level) {
            DpiLevel l;
            int r = 0, g = 0, b = 0;
            c_.get_dpi(&l.value, level);
            // The colour call takes a 1-based level and returns blue, green and red in that order,
            // while `get_dpi` takes a 0-based level. For the first level, get_dpi gets 0 and
            // get_rgb gets 1.
            c_.get_rgb(&b, &g, &r, level + 1);
            l.colour = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
            s.dpi_levels.push_back(l);
        }
        int effect = 0, speed = 0;
        // Empty functions are skipped, leaving the lighting fields at their defaults.
        if (c_.get_led_mode && c_.get_led_mode(&effect) == 0) s.lighting_effect = effect;
        if (c_.get_led_step && c_.get_led_step(&speed) == 0) s.lighting_speed = speed;
        int k[4] = {};
        // Only a successful read sets `switches`. The `switch` command in `set` relies on nullopt
        // meaning the family has none.
        if (c_.get_switches && c_.get_switches(&k[0], &k[1], &k[2], &k[3]) == 0) {
            s.switches = std::array<bool, 4>{k[0] != 0, k[1] != 0, k[2] != 0, k[3] != 0};
        }
        for (int table = 0; table < kKeyTables; ++table) {
            std::vector<std::vector<uint8_t>> keys;
            for (int key = 0; key < kKeys; ++key) {
                std::vector<uint8_t> b(3);
                // Tables and keys are 0-based here, while `set_key` receives them 1-based.
                c_.get_key(table, key, &b[0], &b[1], &b[2]);
                keys.push_back(b);
            }
            s.key_tables.push_back(keys);
        }
        return true;
    }

    int set_profile(int profile, std::string& e) override {
        // Profile 2 becomes key mode 1, the inverse of `read`.
        return commit(c_.set_key_mode(profile - 1), "profile", e);
    }
    int set_dpi_current(int level, std::string& e) override {
        return commit(c_.set_current(level - 1), "current DPI level", e);
    }
    int set_dpi_value(int level, int value, std::string& e) override {
        return commit(c_.set_dpi(value, level - 1), "DPI of level " + std::to_string(level), e);
    }
    int set_dpi_colour(int level, Colour c, std::string& e) override {
        // The level is already 1-based, as `get_rgb` takes it, and the channels go in blue, green,
        // red order.
        return commit(c_.set_rgb(c.b, c.g, c.r, level), "colour of DPI level " + std::to_string(level),
                      e);
    }
    int set_lighting(std::optional<int> effect, std::optional<int> speed,
                     std::string& e) override {
        if (!c_.set_led_mode) return unsupported("lighting", e);
        // Both staged calls run before any check, and their results are ORed, so a nonzero result
        // from either fails the whole change. If neither value is given, 0 is staged and the write
        // is still sent.
        const int staged = (effect ? c_.set_led_mode(*effect) : 0) |
                           (speed ? c_.set_led_step(*speed) : 0);
        return commit(staged, "lighting", e);
    }
    int set_key(int table, int key, const std::vector<uint8_t>& b, std::string& e) override {
        // `b` must hold at least 3 bytes; callers size it by `key_bytes`.
        return commit(c_.set_key(table - 1, key - 1, b[0], b[1], b[2]),
                      "key " + std::to_string(key) + " of key table " + std::to_string(table), e);
    }

    int set_switches(const std::array<bool, 4>& k, std::string& e) override {
        if (!c_.set_switches) return unsupported("switch", e);
        return commit(c_.set_switches(k[0], k[1], k[2], k[3]), "switches", e);
    }

    // The bounds `set dpi` checks before sending a value.
    int dpi_value_min() const override { return 1; }
    int dpi_value_max() const override { return 65535; }
    int key_bytes() const override { return 3; }
    Capabilities capabilities() const override {
        return {.dpi = true,
                .lighting = static_cast<bool>(c_.set_led_mode),
                .keys = true,
                .switches = static_cast<bool>(c_.set_switches)};
    }

  private:
    // A staged setter, then the write that sends it.
    int commit(int staged, const std::string& setting, std::string& e) {
        // A failed staging returns before the write is sent. The write's result is reported under
        // the same setting name.
        if (const int r = call_result(staged, row(), setting, e)) return r;
        return call_result(c_.write(), row(), setting, e);
    }

    CorvixCalls c_;
};

}  // namespace

std::unique_ptr<FamilyDevice> make_corvix_device(const shell::DeviceApi& api,
                                                 const halvaneit::FamilyRow& row) {
    // Every other row number is treated as driver mode.
    if (static_cast<shell::DeviceFamily>(row.number) == shell::DeviceFamily::Corvix) {
        return std::make_unique<CorvixFamilyDevice>(row, corvix_calls(api.corvix()));
    }
    return std::make_unique<CorvixFamilyDevice>(row, driver_calls(api.corvixDriver()));
}

}  // namespace vortelinctl
