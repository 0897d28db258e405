/*
 * Drives the Quoll, Tarsel and Vimbra families through one FamilyDevice class, because their
 * libraries expose matching entry points that differ only by a family suffix. quoll_calls,
 * tarsel_calls and vimbra_calls fill a MirrorCalls table of std::function wrappers and adapt the
 * few calls whose signatures differ; MirrorFamilyDevice then talks only to that table. read first
 * loads the device's configuration through the family's read call, learning the layout where the
 * family reports it, and then fills DeviceSettings from the getters. make_mirror_device picks the
 * table and the fixed layout from the row's family number.
 */
#include "mirror_family_device.h"

#include <functional>

#include "device_session.h"
#include "device_snapshot.h"

namespace vortelinctl {

namespace {

using shell::callEntry;

// The calls the tool makes, with one shape for the three families; the two
// whose shapes differ (the read, the lighting speed) are wrapped.
struct MirrorCalls {
    // The wrappers built below capture the family's entry-point table by reference, so that table
    // must outlive the device object holding these calls.
    std::function<int(int, int)> open;
    std::function<int(int*)> read;  // the layout where the family reports it
    std::function<int(int*)> get_key_mode;
    std::function<int(int)> set_key_mode;
    std::function<int(int*)> get_dpi_count;
    std::function<int(int)> set_dpi_count;
    std::function<int(int*)> get_dpi_current;
    std::function<int(int)> set_dpi_current;
    std::function<int(int, int*)> get_dpi_value;
    std::function<int(int, int)> set_dpi_value;
    std::function<int(int, unsigned char*, unsigned char*, unsigned char*)> get_dpi_colour;
    std::function<int(int, unsigned char, unsigned char, unsigned char)> set_dpi_colour;
    std::function<int(int*)> get_report_rate;
    std::function<int(int)> set_report_rate;
    std::function<int(int*)> get_effect;
    std::function<int(int)> set_effect;
    std::function<int(int*)> get_speed;
    std::function<int(int)> set_speed;
    std::function<int(int, int, unsigned char*, unsigned char*, unsigned char*, unsigned char*)>
        get_key;
    std::function<int(int, int, unsigned char, unsigned char, unsigned char, unsigned char)>
        set_key;
    std::function<int(int, int*, int*)> get_fire_key;
    std::function<int(int, int, int)> set_fire_key;
    quollctl::MacroGetter get_macro;
    // Blocks until a restarted device is back; null where the library has no such call.
    std::function<bool()> wait_for_restart;
};

// Expands inside each *_calls function and assumes a local MirrorCalls named c; S is pasted onto
// every entry-point name, so Quoll yields t.InitMCUDevice_Quoll and the like. Only open passes an
// extra trailing 0 besides the IDs.
#define VORTELINCTL_COMMON_CALLS(t, S)                                           \
    c.open = [&t](int vid, int pid) { return callEntry(t.InitMCUDevice_##S, vid, pid, 0); }; \
    c.get_key_mode = bound(t.Devcie_Get_Key_Mode_##S);                           \
    c.set_key_mode = bound(t.Devcie_Set_Key_Mode_##S);                           \
    c.get_dpi_count = bound(t.Device_Get_Number_CPI_##S);                        \
    c.set_dpi_count = bound(t.Device_Set_Number_CPI_##S);                        \
    c.get_dpi_current = bound(t.Device_Get_Current_CPI_Gear_##S);                \
    c.set_dpi_current = bound(t.Device_Set_Current_CPI_Gear_##S);                \
    c.get_dpi_value = bound(t.Device_Get_CPI_Value_##S);                         \
    c.set_dpi_value = bound(t.Device_Set_CPI_Value_##S);                         \
    c.get_dpi_colour = bound(t.Device_Get_CPI_Color_##S);                        \
    c.set_dpi_colour = bound(t.Device_Set_CPI_Color_##S);                        \
    c.get_report_rate = bound(t.Devcie_Get_Report_Rate_##S);                     \
    c.set_report_rate = bound(t.Devcie_Set_Report_Rate_##S);                     \
    c.get_effect = bound(t.Device_Get_LED_Breath_Mode_##S);                      \
    c.set_effect = bound(t.Device_Set_LED_Breath_Mode_##S);                      \
    c.get_key = bound(t.Devcie_Get_Macro_Key_##S);                               \
    c.set_key = bound(t.Devcie_Set_Macro_Key_##S);                               \
    c.get_fire_key = bound(t.Device_Get_Fire_Key_Data_##S);                      \
    c.set_fire_key = bound(t.Device_Set_Fire_Key_Data_##S);                      \
    c.get_macro = bound(t.Device_Get_Macro_Data_##S);

// Stores 1 in the int behind user when failed points to a non-zero value, and 0 otherwise,
// including when failed is null.
void QUOLL_CALLBACK on_reset(int* failed, void* user) {
    *static_cast<int*>(user) = (failed != nullptr && *failed != 0) ? 1 : 0;
}

MirrorCalls quoll_calls(const shell::QuollEntryPoints& t) {
    MirrorCalls c;
    VORTELINCTL_COMMON_CALLS(t, Quoll)
    c.read = bound(t.ReadDeviceData_Quoll);
    // The Quoll speed travels with the lighting direction, which stays.
    c.get_speed = [&t](int* speed) {
        // The direction is read only because the entry point needs somewhere to put it, and it is
        // then discarded.
        int direction = 0;
        return callEntry(t.Device_Get_LED_Breath_Rate_Quoll, speed, &direction);
    };
    c.set_speed = [&t](int speed) {
        int old = 0, direction = 0;
        // The current rate is read first so the direction is written back unchanged; if that read
        // fails nothing is set, and the -1 becomes kDevice through call_result.
        if (callEntry(t.Device_Get_LED_Breath_Rate_Quoll, &old, &direction) != 0) return -1;
        return callEntry(t.Device_Set_LED_Breath_Rate_Quoll, speed, direction);
    };
    c.wait_for_restart = [&t] {
        // Starts at 1 so the wait counts as failed unless on_reset stores 0; the result of the
        // registration call itself is not checked.
        int failed = 1;
        callEntry(t.Device_SetResetCallBack_Quoll, on_reset, static_cast<void*>(&failed));
        return failed == 0;
    };
    return c;
}

MirrorCalls tarsel_calls(const shell::TarselEntryPoints& t) {
    MirrorCalls c;
    VORTELINCTL_COMMON_CALLS(t, Tarsel)
    c.read = [&t](int*) { return callEntry(t.ReadDeviceData_Tarsel); };
    c.get_speed = bound(t.Device_Get_LED_Breath_Rate_Tarsel);
    c.set_speed = bound(t.Device_Set_LED_Breath_Rate_Tarsel);
    return c;
}

MirrorCalls vimbra_calls(const shell::VimbraEntryPoints& t) {
    MirrorCalls c;
    VORTELINCTL_COMMON_CALLS(t, Vimbra)
    c.read = [&t](int*) { return callEntry(t.ReadDeviceData_Vimbra); };
    // The breathing speed the effects share (mode flag 1), its second value kept.
    c.get_speed = [&t](int* speed) {
        int second = 0;
        return callEntry(t.Device_Get_LED_Breath_Rate_Vimbra, speed, &second, 1);
    };
    c.set_speed = [&t](int speed) {
        int old = 0, second = 0;
        // As with Quoll: the second value is read first and passed back so only the speed changes,
        // and a failed read sends nothing and reports -1.
        if (callEntry(t.Device_Get_LED_Breath_Rate_Vimbra, &old, &second, 1) != 0) return -1;
        return callEntry(t.Device_Set_LED_Breath_Rate_Vimbra, speed, second, 1);
    };
    return c;
}
#undef VORTELINCTL_COMMON_CALLS

// read fetches 8 DPI levels, 12 keys per key table and 3 rapid-fire entries; a report-rate code 0
// to 3 indexes kReportRatesHz.
constexpr int kDpiLevels = 8;
constexpr int kKeys = 12;
constexpr int kFireKeys = 3;
constexpr int kReportRatesHz[] = {125, 250, 500, 1000};

class MirrorFamilyDevice : public FamilyDevice {
  public:
    MirrorFamilyDevice(const halvaneit::FamilyRow& row, MirrorCalls calls, int fixed_layout)
        : FamilyDevice(row), c_(std::move(calls)), layout_(fixed_layout) {}

    bool open() override { return c_.open(row().vendorId, row().productId) == 0; }

    bool read(DeviceSettings& s, std::string& error) override {
        int result = -1;
        // Tries up to kReadAttempts times and stops at the first success. The layout passed in is
        // layout_ (-1 for Quoll until learned) and is stored only after a success while still
        // unknown.
        for (int attempt = 0; attempt < quollctl::kReadAttempts && result != 0; ++attempt) {
            int layout = layout_;
            result = c_.read(&layout);
            if (result == 0 && layout_ < 0) layout_ = layout;
            if (result == QUOLL_E_UNEXPECTED) break;  // the damage is in the device
        }
        if (result != 0) {
            error = result == QUOLL_E_UNEXPECTED
                        ? "the configuration stored in the " + std::string(row().name) +
                              " device is damaged (a block checksum does not match)"
                        : "cannot read the configuration of the " + std::string(row().name) +
                              " device";
            return false;
        }
        // Reset so nothing from an earlier read survives; each optional stays empty when its
        // getter fails.
        s = DeviceSettings{};
        // The strip layout has two key tables and profiles; any other layout, including one still
        // unknown, has three.
        s.profiles = layout_ == QUOLL_LAYOUT_STRIP ? 2 : 3;
        int mode = 0;
        // These getters' results are not checked, so a failed one leaves its default; key mode 0
        // is profile 1.
        c_.get_key_mode(&mode);
        s.profile = mode + 1;
        s.dpi_unit = "step";
        c_.get_dpi_count(&s.dpi_count);
        c_.get_dpi_current(&s.dpi_current);
        // DPI levels are numbered from 0 in the library; set_dpi_value and set_dpi_colour take
        // levels from 1 and subtract 1.
        for (int level = 0; level < kDpiLevels; ++level) {
            DpiLevel l;
            c_.get_dpi_value(level, &l.value);
            c_.get_dpi_colour(level, &l.colour.r, &l.colour.g, &l.colour.b);
            s.dpi_levels.push_back(l);
        }
        int code = 0;
        // Only codes 0 to 3 become a rate, for example code 2 gives 500 Hz; anything else leaves
        // report_rate_hz empty.
        if (c_.get_report_rate(&code) == 0 && code >= 0 && code < 4) {
            s.report_rate_hz = kReportRatesHz[code];
        }
        int effect = 0, speed = 0;
        if (c_.get_effect(&effect) == 0) s.lighting_effect = effect;
        if (c_.get_speed(&speed) == 0) s.lighting_speed = speed;
        for (int entry = 0; entry < kFireKeys; ++entry) {
            DeviceSettings::FireKey f;
            c_.get_fire_key(entry, &f.count, &f.time);
            s.fire_keys.push_back(f);
            // Each entry's count is also kept in the key context, indexed 0 to 2, beside the list
            // of fire keys.
            s.key_context.fire_key_counts[static_cast<size_t>(entry)] = f.count;
        }
        for (const quollctl::DeviceMacro& m : quollctl::read_device_macros(c_.get_macro)) {
            s.key_context.macros.push_back({m.address, m.name});
        }
        // Key tables and keys go to get_key numbered from 1, unlike DPI levels and fire entries,
        // which go from 0; set_key passes them the same way.
        for (int table = 1; table <= s.profiles; ++table) {
            std::vector<std::vector<uint8_t>> keys;
            for (int key = 1; key <= kKeys; ++key) {
                std::vector<uint8_t> b(4);
                c_.get_key(table, key, &b[0], &b[1], &b[2], &b[3]);
                keys.push_back(b);
            }
            s.key_tables.push_back(keys);
        }
        return true;
    }

    int set_profile(int profile, std::string& e) override {
        // A profile counted from 1 becomes the 0-based key mode, so profile 1 sends 0.
        return call_result(c_.set_key_mode(profile - 1), row(), "profile", e);
    }
    int set_dpi_count(int count, std::string& e) override {
        return call_result(c_.set_dpi_count(count), row(), "DPI level count", e);
    }
    int set_dpi_current(int level, std::string& e) override {
        // The level goes to the library as given, without the minus one the per-level setters
        // apply, matching how read stores dpi_current unchanged.
        return call_result(c_.set_dpi_current(level), row(), "current DPI level", e);
    }
    int set_dpi_value(int level, int value, std::string& e) override {
        return call_result(c_.set_dpi_value(level - 1, value), row(),
                           "DPI of level " + std::to_string(level), e);
    }
    int set_dpi_colour(int level, Colour c, std::string& e) override {
        return call_result(c_.set_dpi_colour(level - 1, c.r, c.g, c.b), row(),
                           "colour of DPI level " + std::to_string(level), e);
    }
    int set_report_rate(int hz, std::string& e) override {
        // The rate is matched by position in kReportRatesHz, so 500 sends code 2; a rate not
        // listed is a usage error and nothing is sent.
        for (int code = 0; code < 4; ++code) {
            if (kReportRatesHz[code] != hz) continue;
            if (const int r = call_result(c_.set_report_rate(code), row(), "report rate", e)) {
                return r;
            }
            // The device restarts to take the new rate up.
            if (c_.wait_for_restart && !c_.wait_for_restart()) {
                e = "the " + std::string(row().name) + " device did not come back after its restart";
                return kDevice;
            }
            // For families without wait_for_restart, success is reported right after the set call.
            return kOk;
        }
        e = "report rate must be 125, 250, 500 or 1000";
        return kUsage;
    }
    int set_lighting(std::optional<int> effect, std::optional<int> speed,
                     std::string& e) override {
        // The effect is set first; if it fails, the speed is not sent. With neither given, nothing
        // is sent and the result is kOk.
        if (effect) {
            if (const int r = call_result(c_.set_effect(*effect), row(), "lighting effect", e)) {
                return r;
            }
        }
        return speed ? call_result(c_.set_speed(*speed), row(), "lighting speed", e) : kOk;
    }
    int set_key(int table, int key, const std::vector<uint8_t>& b, std::string& e) override {
        // Reads four bytes from b, so callers must pass at least key_bytes() bytes, which is 4
        // here.
        return call_result(c_.set_key(table, key, b[0], b[1], b[2], b[3]), row(),
                           "key " + std::to_string(key) + " of key table " + std::to_string(table),
                           e);
    }

    int set_fire_key(int entry, int count, int time, std::string& e) override {
        return call_result(c_.set_fire_key(entry - 1, count, time), row(),
                           "fire key " + std::to_string(entry), e);
    }
    Capabilities capabilities() const override {
        // Plenn lighting groups and Corvix switches stay false.
        return {.dpi = true,
                .dpi_count = true,
                .report_rate = true,
                .lighting = true,
                .keys = true,
                .fire_keys = true};
    }
    // Upper limits checked before sending: effects 0 to 6 and speeds 0 to 7, against the base
    // defaults of 255.
    int lighting_effect_max() const override { return 6; }
    int lighting_speed_max() const override { return 7; }

  private:
    MirrorCalls c_;
    int layout_;  // -1 until the device reports it
};

}  // namespace

std::unique_ptr<FamilyDevice> make_mirror_device(const shell::DeviceApi& api,
                                                 const halvaneit::FamilyRow& row) {
    switch (static_cast<shell::DeviceFamily>(row.number)) {
        case shell::DeviceFamily::Quoll:
            // Quoll starts with -1 so its first successful read learns the layout; Tarsel is fixed
            // to classic and Vimbra to strip.
            return std::make_unique<MirrorFamilyDevice>(row, quoll_calls(api.quoll()), -1);
        case shell::DeviceFamily::Tarsel:
            return std::make_unique<MirrorFamilyDevice>(row, tarsel_calls(api.tarsel()),
                                                        QUOLL_LAYOUT_CLASSIC);
        case shell::DeviceFamily::Vimbra:
            return std::make_unique<MirrorFamilyDevice>(row, vimbra_calls(api.vimbra()),
                                                        QUOLL_LAYOUT_STRIP);
        // Any other family number gives nullptr, which find_devices skips.
        default:
            return nullptr;
    }
}

}  // namespace vortelinctl
