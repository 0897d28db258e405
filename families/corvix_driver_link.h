#pragma once
// The Corvix driver-mode library: keys, fire key and DPI in the mouse, the
// LED settings in the program's LED/DPI word; 40960-byte images.

#include "families/corvix_link.h"
#include "shell/device_api.h"

namespace families {

class CorvixDriverLink : public CorvixLink {
  public:
    explicit CorvixDriverLink(const shell::CorvixDriverEntryPoints& api) : api_(api) {}

    int Open(int vid, int pid, const CorvixModel& model) override;
    int ReadWhole() override;
    bool ReadAll(CorvixModel& model) override;
    bool Stage(Group group, const CorvixModel& model, const CorvixModel& before) override;
    bool Commit(const CorvixModel& model) override;
    bool SendLedDpiWord(const CorvixModel& model) override;
    std::size_t ImageSize() const override { return 40960; }
    bool GetImage(std::vector<std::uint8_t>& image) override;
    bool SetImage(const std::vector<std::uint8_t>& image) override;

  private:
    const shell::CorvixDriverEntryPoints& api_;
};

}  // namespace families
