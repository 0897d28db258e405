/*
 * Declares the mouse's CorvixLink: it opens the mouse and reads, stages and commits a CorvixModel.
 * It also swaps a whole 2048-byte memory image and registers the change callback. Its only state
 * is a borrowed reference to the library's entry points.
 */
#pragma once
// The Corvix library: every setting the page shows, the change callback,
// 2048-byte images.

#include "families/corvix_link.h"
#include "shell/device_api.h"

namespace families {

class CorvixMouseLink : public CorvixLink {
  public:
    explicit CorvixMouseLink(const shell::CorvixEntryPoints& api) : api_(api) {}

    int Open(int vid, int pid, const CorvixModel& model) override;
    int ReadWhole() override;
    bool ReadAll(CorvixModel& model) override;
    bool Stage(Group group, const CorvixModel& model, const CorvixModel& before) override;
    bool Commit(const CorvixModel& model) override;
    std::size_t ImageSize() const override { return 2048; }
    bool GetImage(std::vector<std::uint8_t>& image) override;
    bool SetImage(const std::vector<std::uint8_t>& image) override;
    void RegisterChangeCallback(shell::DeviceChangeCallback callback, void* user) override;

  private:
    // Held by reference, so the entry-point table must outlive the link.
    const shell::CorvixEntryPoints& api_;
};

}  // namespace families
