/*
 * One model per family, built on first use; any family other than Vimbra gets Tarsel's.
 */
#include "families/mirror_model.h"

namespace families {

MirrorModel& MirrorModel::Of(shell::DeviceFamily family) {
    static MirrorModel tarsel(3);
    static MirrorModel vimbra(2);
    return family == shell::DeviceFamily::Vimbra ? vimbra : tarsel;
}

}  // namespace families
