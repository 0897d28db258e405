#include "plenn_family_device.h"

#include "HalvaneIT_Plenn.h"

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
        s = DeviceSettings{};
        s.profiles = PLENN_PROFILE_TABLES;
        int profile = 0;
        if (callEntry(api_.Device_GetProFileIndex, &profile) != 0) {
            error = "cannot read the configuration of the " + std::string(row().name) + " device";
            return false;
        }
        s.profile = profile + 1;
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
        if (const int r = call_result(callEntry(api_.Device_WriteProFileIndex, profile - 1), row(),
                                      "profile", e))
            return r;
        return call_result(callEntry(api_.Device_ReloadDevice), row(), "profile", e);
    }
    int set_led_group(int group, const std::array<uint8_t, 4>& b, std::string& e) override {
        return call_result(callEntry(api_.Device_WriteLedData, group - 1, b[0], b[1], b[2], b[3]),
                           row(), "lighting group " + std::to_string(group), e);
    }

    Capabilities capabilities() const override { return {.led_groups = true}; }

  private:
    const shell::PlennEntryPoints& api_;
};

}  // namespace

std::unique_ptr<FamilyDevice> make_plenn_device(const shell::DeviceApi& api,
                                                const halvaneit::FamilyRow& row) {
    return std::make_unique<PlennFamilyDevice>(row, api.plenn());
}

}  // namespace vortelinctl
