#pragma once
// Every family's shipped library, loaded as the program loads it, against a
// simulated device of that family in this process, all on one virtual bus.
// A rig offers the family's write paths and whole reads as plain calls, and
// the simulated memory to judge them by.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fault_plan.h"

namespace quoll::test {

using Bytes = std::vector<uint8_t>;

// What tells a good whole read from a bad one, for a path that reads.
enum class PathKind { Write, Read };

struct Path {
    std::string name{};
    PathKind kind = PathKind::Write;
    // Runs before the faults are armed: staging that does not talk to the
    // device (the Corvix setters).
    std::function<void()> stage{};
    // The call under test; its result as the export returns it.
    std::function<int()> call{};
    // For reads: after a call that returned 0, whether what the library
    // handed out is what the device holds.
    std::function<bool(const Bytes& memory)> read_matches{};
    // Another program's (or the device's own) change of bytes next to the
    // ones this path writes; the path must keep it. Null: none.
    std::function<void(Bytes& memory)> foreign_change{};
};

class FamilyRig {
public:
    virtual ~FamilyRig() = default;
    virtual std::string name() const = 0;

    virtual Bytes memory() const = 0;
    virtual void set_memory(const Bytes& memory) = 0;
    virtual void set_faults(const sim::FaultPlan& plan) = 0;
    virtual sim::FaultInjector::Counts counts() const = 0;
    // Back on the bus: a departure under way (a restart, an unplug fault)
    // is waited for, and the device plugged in again at once.
    virtual bool bring_back() = 0;

    // Opens the device and reads it whole, without faults: 0 on success.
    virtual int open_and_read() = 0;
    // Opens the device only (no whole read): 0 on success.
    virtual int open_only() = 0;
    // The family's library as loaded (dlopen), for calls beyond the paths.
    void* library() const { return library_; }
    // Every checksummed block of the memory matches (always true for a
    // memory without checksums).
    virtual bool healthy(const Bytes& memory) const = 0;
    // Recomputes every checksum the family keeps.
    virtual void reseal(Bytes& memory) const = 0;

    const std::vector<Path>& paths() const { return paths_; }
    const Bytes& start_image() const { return start_; }

protected:
    std::vector<Path> paths_;
    Bytes start_;
    void* library_ = nullptr;
};

// The names of the six families' rigs.
const std::vector<std::string>& family_rig_names();
// One family's rig, its simulated device on the bus in `dir` (which also
// becomes VORTELIN_VHID_DIR).
std::unique_ptr<FamilyRig> make_family_rig(const std::string& dir, const std::string& family);

// The shipped library file of a family's rig.
std::string family_library_file(const std::string& family);

// Polls until the condition holds or the time is up.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(5));

// The whole-device read's result for a damaged memory.
constexpr int kDamaged = static_cast<int>(0x8000FFFFu);

}  // namespace quoll::test
