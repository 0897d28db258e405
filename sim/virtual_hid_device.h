#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "hid/virtual_hid_frame.h"

namespace quoll::sim {

// Plays one HID collection on the virtual HID bus: a Unix-domain stream
// socket <dir>/<name>.sock that any number of hosts may connect to. Every
// connection gets the descriptor frame first; set and get feature requests
// go to the handlers and are answered in order; connections that ask to
// listen receive input reports. One thread serves every connection.
class VirtualHidDevice {
  public:
    struct Handlers {
        // False = refused. A get fills the report in place (byte 0 = ID).
        std::function<bool(std::span<const uint8_t> report)> set_feature;
        std::function<bool(std::span<uint8_t> report)> get_feature;
        // Every frame, whole, as it crosses the socket (to_device: from a host).
        std::function<void(int connection, bool to_device, std::span<const uint8_t> frame)> trace;
    };

    VirtualHidDevice(std::filesystem::path dir, std::string name, hid::DescriptorInfo descriptor,
                     Handlers handlers);
    ~VirtualHidDevice();
    VirtualHidDevice(const VirtualHidDevice&) = delete;
    VirtualHidDevice& operator=(const VirtualHidDevice&) = delete;

    // Creates the socket file and starts serving; false when the socket
    // cannot be made. Plugging a plugged device does nothing.
    bool plug();
    // Removes the socket file and closes every connection. Must not be called
    // from a handler (it waits for the serving thread).
    void unplug();
    bool plugged() const;

    // Sends an input report to every listening connection.
    void send_input(std::span<const uint8_t> report);

    std::filesystem::path socket_path() const;

  private:
    struct Connection;

    void serve();
    void accept_connection();
    // False when the connection must be closed.
    bool receive(Connection& connection);
    bool answer(Connection& connection, const hid::Frame& frame);
    bool send(Connection& connection, hid::FrameKind kind, std::span<const uint8_t> payload);
    void close_all();

    const std::filesystem::path dir_;
    const std::string name_;
    const hid::DescriptorInfo descriptor_;
    const Handlers handlers_;

    std::mutex plug_mutex_;  // plug() and unplug() one at a time
    std::thread thread_;
    std::atomic<bool> plugged_{false};
    int listen_fd_ = -1;
    int wake_fds_[2] = {-1, -1};  // a pipe that interrupts the serving thread

    // Guards the connection list and every write to a connection, so that
    // answers and input reports never interleave.
    std::mutex connections_mutex_;
    std::vector<std::unique_ptr<Connection>> connections_;
    int next_connection_id_ = 1;
};

}  // namespace quoll::sim
