#pragma once
// How a Corvix page reaches its library. Both Corvix libraries stage what
// their setters are given and send it in one commit; they differ in what they
// store (the driver mode keeps no LED settings and no press types) and in
// their memory size. Setters run on the user-interface thread as the user
// edits; reads, commits and images on the shell's worker.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "families/corvix_model.h"
#include "shell/device_entry_points.h"

namespace families {

class CorvixLink {
  public:
    // The groups of settings the setters stage together; Fire is the fire
    // key's count and time, FireMacros the fire entries' colours and buffers.
    enum class Group { KeyMode, Keys, Fire, Dpi, Led, Switches, PressTypes, FireMacros };

    virtual ~CorvixLink() = default;

    // The initialisation entry point; the driver mode hands its LED/DPI word.
    virtual int Open(int vid, int pid, const CorvixModel& model) = 0;
    // The whole-device read into the library.
    virtual int ReadWhole() = 0;
    // The library's copy into the model, in the family's order.
    virtual bool ReadAll(CorvixModel& model) = 0;
    // One group of the model to the library's staged copy: only the
    // settings whose values differ from `before` (what the mouse held when
    // last read or committed), so that a commit merges the user's edits into
    // the mouse's own bytes instead of putting back older values.
    virtual bool Stage(Group group, const CorvixModel& model, const CorvixModel& before) = 0;
    // Every group: the edits since `before`, staged again.
    bool StageAll(const CorvixModel& model, const CorvixModel& before);
    // Everything staged to the mouse.
    virtual bool Commit(const CorvixModel& model) = 0;
    // Driver mode: the program's LED/DPI word to the mouse ahead of the commit.
    virtual bool SendLedDpiWord(const CorvixModel&) { return true; }
    virtual std::size_t ImageSize() const = 0;
    virtual bool GetImage(std::vector<std::uint8_t>& image) = 0;
    virtual bool SetImage(const std::vector<std::uint8_t>& image) = 0;
    virtual void RegisterChangeCallback(shell::DeviceChangeCallback, void*) {}
};

inline bool CorvixLink::StageAll(const CorvixModel& model, const CorvixModel& before) {
    bool ok = true;
    for (Group group : {Group::KeyMode, Group::Keys, Group::Fire, Group::Dpi, Group::Led, Group::Switches,
                        Group::PressTypes, Group::FireMacros})
        ok = Stage(group, model, before) && ok;
    return ok;
}

}  // namespace families
