#pragma once
// The Tarsel family's transfers: the shared ones plus its whole-device read
// and its lighting (breathing speed and mode).

#include "families/mirror_sync.h"

namespace families {

class TarselSync : public MirrorSync {
  public:
    explicit TarselSync(const shell::TarselEntryPoints& api);

  protected:
    int ReadWhole() const override;
    void ReadLighting(MirrorModel& model) const override;
    bool WriteLighting(const MirrorModel& model) const override;

  private:
    const shell::TarselEntryPoints& tarsel_;
};

}  // namespace families
