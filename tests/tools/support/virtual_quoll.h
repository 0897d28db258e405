#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "test_support.h"

namespace quollctl::test {

using vortelin::test::ChildProcess;
using vortelin::test::run_program;
using vortelin::test::RunResult;

// A vhid-quoll mouse on a private virtual bus in a fresh temporary folder,
// persisting its memory to `image_path()`. Restarts are kept short.
class VirtualQuoll {
  public:
    // `options` go to vhid-quoll as they stand (fault injection and the like).
    explicit VirtualQuoll(const std::string& layout = "classic",
                          const std::vector<std::string>& options = {});
    ~VirtualQuoll();

    const std::string& dir() const { return folder_.path(); }
    std::string image_path() const { return folder_ / "image.bin"; }
    // The memory as the simulator last persisted it.
    std::vector<uint8_t> image() const;
    // A line on the simulator's stdin: profile N, dpi N, unplug, plug, ...
    void command(const std::string& line);

  private:
    platform::test::TempFolder folder_;  // outlives the simulator using it
    std::unique_ptr<ChildProcess> sim_;
};

// quollctl with the virtual bus of `mouse` selected.
RunResult quollctl(const VirtualQuoll& mouse, const std::vector<std::string>& args);
// quollctl on an empty virtual bus of its own (for argument errors).
RunResult quollctl_without_device(const std::vector<std::string>& args);

std::vector<uint8_t> read_file(const std::string& path);
void write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace quollctl::test
