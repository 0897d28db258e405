#pragma once
// The Vimbra family's transfers: the shared ones plus its whole-device read,
// its lighting (speed, brightness and mode, with the "RGB" flag), the two
// combo keys, the random effect time, and the image read through the
// device-data export.

#include <string>
#include <vector>

#include "families/mirror_sync.h"

namespace families {

// The library's lighting flag: 0 for a mode named "RGB" (any case), else 1.
int VimbraModeFlag(std::string_view modeName);

// The edited field of a combo-key write: switch n (0..7), byte n % 4 of combo slot n / 4.
constexpr unsigned EditedComboSwitch(int n) { return 1u << n; }

class VimbraSync : public MirrorSync {
  public:
    // `modeNames`: the name of each lighting mode number, as the page's
    // layout gives them.
    VimbraSync(const shell::VimbraEntryPoints& api, std::vector<std::string> modeNames);

    bool SaveImage(MirrorImage& image) const override;
    void SetModeNames(std::vector<std::string> names) { modeNames_ = std::move(names); }
    std::string_view ModeName(int mode) const;

  protected:
    int ReadWhole() const override;
    void ReadLighting(MirrorModel& model) const override;
    bool WriteLighting(const MirrorModel& model) const override;
    void ReadExtras(MirrorModel& model) const override;
    bool WriteExtra(const MirrorWriteRequest& request, const MirrorModel& model) const override;

  private:
    const shell::VimbraEntryPoints& vimbra_;
    std::vector<std::string> modeNames_;
};

}  // namespace families
