/*
 * Adapts the Plenn library's entry points to the FamilyDevice interface, with profiles, key tables
 * and lighting groups numbered from 1 for callers and from 0 for the library. read() fills a
 * DeviceSettings from the device and also keeps each raw key table in tables_. set_key() edits
 * that cached table and writes it back whole, so read() must run first or the other keys are
 * written from the zeroed cache. Each write is followed by a device reload, which runs only if the
 * write succeeded.
 */
#include "plenn_family_device.h"

#include "HalvaneIT_Plenn.h"

#include <array>

namespace vortelinctl {

namespace {

using shell::callEntry;

class PlennFamilyDevice : public FamilyDevice {
  public:
    PlennFamilyDevice(const halvaneit::FamilyRow& row, const shell::PlennEntryPoints& api)
        : FamilyDevice(row), api_(api) {}

    bool open() override {
        return callEntry(api_.InitMCUDevice, static_cast<int>(row().vendorId),
                         static_cast<int>(row().productId)) == 0;
    }

    bool read(DeviceSettings& s, std::string& error) override {
        // Starts from defaults so fields this family never fills, such as DPI levels or report
        // rate, stay empty and the report skips them.
        s = DeviceSettings{};
        s.profiles = PLENN_PROFILE_TABLES;
        int profile = 0;
        if (callEntry(api_.Device_GetProFileIndex, &profile) != 0) {
            error = "cannot read the configuration of the " + std::string(row().name) + " device";
            return false;
        }
        // The library counts profiles from 0 and callers count from 1, so an index of 0 is shown
        // as profile 1.
        s.profile = profile + 1;
        for (int table = 0; table < PLENN_PROFILE_TABLES; ++table) {
            std::array<uint8_t, PLENN_PROFILE_TABLE_SIZE> bytes{};
            if (callEntry(api_.Device_GetProFileData, table, bytes.data()) != 0) {
                error = "cannot read key table " + std::to_string(table + 1) + " of the " +
                        std::string(row().name) + " device";
                return false;
            }
            // Cached so a later set_key can send back the full table with only one key changed.
            tables_[table] = bytes;
            std::vector<std::vector<uint8_t>> keys;
            // Each byte is one key entry of one byte, matching key_bytes() returning 1, so the
            // report prints it as a key code name.
            for (uint8_t code : bytes) keys.push_back({code});
            s.key_tables.push_back(std::move(keys));
        }
        for (int group = 0; group < PLENN_LED_GROUPS; ++group) {
            std::array<uint8_t, 4> b{};
            if (callEntry(api_.Device_GetLedData, group, &b[0], &b[1], &b[2], &b[3]) != 0) {
                error = "cannot read lighting group " + std::to_string(group + 1) + " of the " +
                        std::string(row().name) + " device";
                return false;
            }
            s.led_groups.push_back(b);
        }
        return true;
    }

    int set_profile(int profile, std::string& e) override {
        // A non-zero result is returned at once, so the device is reloaded only after the write
        // succeeds.
        if (const int r = call_result(callEntry(api_.Device_WriteProFileIndex, profile - 1), row(),
                                      "profile", e))
            return r;
        return call_result(callEntry(api_.Device_ReloadDevice), row(), "profile", e);
    }
    // The library takes a key table whole: the one read, with this key changed.
    int set_key(int table, int key, const std::vector<uint8_t>& b, std::string& e) override {
        auto& bytes = tables_[static_cast<size_t>(table - 1)];
        // Only the first byte of b is used, because keys in this family are one byte wide.
        bytes[static_cast<size_t>(key - 1)] = b[0];
        const std::string setting = "key " + std::to_string(key) + " of key table " + std::to_string(table);
        if (const int r = call_result(callEntry(api_.Device_WriteProFileData, table - 1, bytes.data()), row(),
                                      setting, e))
            return r;
        return call_result(callEntry(api_.Device_ReloadDevice), row(), setting, e);
    }
    int key_bytes() const override { return 1; }
    int set_led_group(int group, const std::array<uint8_t, 4>& b, std::string& e) override {
        const std::string setting = "lighting group " + std::to_string(group);
        if (const int r = call_result(callEntry(api_.Device_WriteLedData, group - 1, b[0], b[1], b[2], b[3]),
                                      row(), setting, e))
            return r;
        return call_result(callEntry(api_.Device_ReloadDevice), row(), setting, e);
    }

    Capabilities capabilities() const override { return {.keys = true, .led_groups = true}; }

  private:
    const shell::PlennEntryPoints& api_;
    std::array<std::array<uint8_t, PLENN_PROFILE_TABLE_SIZE>, PLENN_PROFILE_TABLES> tables_{};
};

}  // namespace

std::unique_ptr<FamilyDevice> make_plenn_device(const shell::DeviceApi& api,
                                                const halvaneit::FamilyRow& row) {
    return std::make_unique<PlennFamilyDevice>(row, api.plenn());
}

}  // namespace vortelinctl
