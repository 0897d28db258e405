#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "hid/hid_device.h"
#include "protocol/command_protocol.h"
#include "protocol/hresult.h"
#include "transaction/device_transaction.h"

namespace plenn {

using quoll::HResult;

// The keyboard this library talks to. It speaks the controller's command
// protocol: block reads and writes of its memory, identify, and reload (the
// code that restarts a mouse makes the keyboard take up its memory again,
// without leaving the bus). Every write is read back (cut into data reports
// otherwise than the write), so a report the keyboard took but lost is a
// failure, not a silent change; every read is made twice, cut differently,
// and the two must agree, so a report lost on the way back is one too.
class PlennKeyboard {
public:
    using BackendFactory = std::function<std::unique_ptr<quoll::hid::HidBackend>()>;

    explicit PlennKeyboard(BackendFactory backends);
    PlennKeyboard(const PlennKeyboard&) = delete;
    PlennKeyboard& operator=(const PlennKeyboard&) = delete;

    // Finds the keyboard's configuration interface and checks that a
    // keyboard answers on it. A failed open leaves no keyboard open.
    HResult open(int vid, int pid);
    HResult read(uint16_t address, std::span<uint8_t> destination);
    HResult write(uint16_t address, std::span<const uint8_t> source);
    HResult reload();

    // Keeps the keyboard for a run of transactions, away from other threads
    // and programs.
    quoll::CommandProtocol& protocol() { return protocol_; }
    // For the benchmarks that measure what verification costs.
    void set_write_policy(quoll::WritePolicy policy) { policy_ = policy; }

private:
    HResult identify();

    BackendFactory backends_;
    quoll::CommandProtocol protocol_;
    quoll::WritePolicy policy_;
};

// The keyboard of this loaded library.
PlennKeyboard& library_keyboard();

}  // namespace plenn
