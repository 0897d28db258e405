#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "context/device_context.h"
#include "default_image.h"
#include "firmware_bus.h"

namespace quoll::test {

constexpr uint16_t kVid = 0x3151;
constexpr uint16_t kPid = 0x4010;
constexpr const char* kConfigPath = "quoll.1";

using Bytes = std::vector<uint8_t>;

// A device context on an in-process bus with one Quoll mouse (pointer
// collection first, then the configuration collection), fast waits.
class DeviceFixture : public ::testing::Test {
protected:
    void SetUpDevice(sim::Layout layout, const sim::ConfigMemory& memory) {
        FirmwareBus::Interface pointer;
        pointer.path = "quoll.0";
        pointer.caps = {kVid, kPid, 0, 8};
        bus.add_interface(pointer);
        firmware = bus.add_quoll(kConfigPath, kVid, kPid, layout, memory);
        context = std::make_unique<DeviceContext>([this] { return bus.make_backend(); }, sleeper);
    }
    void SetUpDevice(sim::Layout layout) {
        SetUpDevice(layout, sim::default_image(layout, 1));
    }

    // Init + read, then forget the traffic they caused.
    void OpenAndRead() {
        ASSERT_EQ(context->init(kVid, kPid, 0), kOk);
        int layout = -1;
        ASSERT_EQ(context->read(&layout), kOk);
        firmware->clear_logs();
    }

    // Feature reports the host set since the last clear, in order.
    std::vector<Bytes> sent() const {
        std::vector<Bytes> out;
        for (const auto& r : firmware->report_log())
            if (r.from_host) out.push_back(r.bytes);
        return out;
    }
    // Only the command reports (0x40) the host set.
    std::vector<Bytes> commands() const {
        std::vector<Bytes> out;
        for (auto& r : sent())
            if (!r.empty() && r[0] == 0x40) out.push_back(r);
        return out;
    }
    // Only the block-write commands, in order (reads before and after them
    // are the transaction's proofs).
    std::vector<Bytes> block_writes() const {
        std::vector<Bytes> out;
        for (auto& c : commands())
            if (c[1] == 0x07) out.push_back(c);
        return out;
    }
    // Short writes as (address, data bytes).
    std::vector<std::pair<int, Bytes>> short_writes() const {
        std::vector<std::pair<int, Bytes>> out;
        for (auto& c : commands())
            if (c[1] == 0x05) out.push_back({c[3], Bytes(c.begin() + 4, c.begin() + 4 + c[7])});
        return out;
    }
    // Whether a reset command went out since the last clear.
    bool reset_sent() const {
        for (auto& c : commands())
            if (c[1] == 0x0E) return true;
        return false;
    }
    uint8_t device_byte(size_t address) const { return firmware->memory()[address]; }

    FirmwareBus bus;
    RecordingSleeper sleeper;
    std::shared_ptr<sim::QuollFirmware> firmware;
    std::unique_ptr<DeviceContext> context;
};

inline Bytes command_report(uint8_t code, uint16_t address, uint16_t length) {
    return {0x40, code, uint8_t(address >> 8), uint8_t(address), uint8_t(length >> 8),
            uint8_t(length), 0, 0};
}

}  // namespace quoll::test
