#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "hid/virtual_hid_frame.h"

namespace quoll::sim::testing {

// A raw host on the virtual HID bus, written against the bus contract alone,
// with a timeout on every wait so a broken device fails a test instead of
// hanging it.
class BusClient {
  public:
    static std::unique_ptr<BusClient> connect(const std::filesystem::path& socket);
    ~BusClient();

    bool send(hid::FrameKind kind, std::span<const uint8_t> payload);
    // nullopt on end of file, error or timeout.
    std::optional<hid::Frame> read(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // True when the device closed the connection (nothing else arrives first).
    bool closed_by_device(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Nothing arrives within the time.
    bool silent_for(std::chrono::milliseconds time);

    // Request and answer: the A frame's payload, nullopt when none came.
    std::optional<std::vector<uint8_t>> set(std::vector<uint8_t> report);
    std::optional<std::vector<uint8_t>> get(std::vector<uint8_t> report);

    int fd() const { return fd_; }

  private:
    explicit BusClient(int fd) : fd_(fd) {}
    std::optional<std::vector<uint8_t>> request(hid::FrameKind kind, std::vector<uint8_t> report);
    bool wait_readable(std::chrono::milliseconds timeout);

    int fd_;
};

// A fresh directory under the system's temporary folder, removed with its
// contents at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Polls until the condition holds or the time is up.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace quoll::sim::testing
