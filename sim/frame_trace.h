#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <span>
#include <string>

namespace quoll::sim {

// Every frame a simulated device's sockets carry, both ways, appended to a
// file in hex: "<collection> <connection> host>dev|dev>host <bytes>".
class FrameTrace {
public:
    // No file: nothing is traced. Throws std::runtime_error when the file
    // cannot be opened.
    explicit FrameTrace(const std::filesystem::path& file);
    bool enabled() const { return enabled_; }
    void record(const std::string& collection, int connection, bool to_device,
                std::span<const uint8_t> frame);

private:
    bool enabled_ = false;
    std::mutex mutex_;
    std::ofstream out_;
};

}  // namespace quoll::sim
