#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "hid/hid_device.h"
#include "protocol/command_protocol.h"
#include "protocol/hresult.h"

namespace plenn {

using quoll::HResult;

// The keyboard this library talks to. It speaks the controller's command
// protocol: block reads and writes of its memory, identify, and reload (the
// code that restarts a mouse makes the keyboard take up its memory again,
// without leaving the bus). Every write is read back, so a report the
// keyboard took but lost is a failure, not a silent change.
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

private:
    HResult identify();

    BackendFactory backends_;
    quoll::CommandProtocol protocol_;
};

// The keyboard of this loaded library.
PlennKeyboard& library_keyboard();

}  // namespace plenn
