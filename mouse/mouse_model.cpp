/*
 * Looks up DPI levels by their 1-based number, with the non-const lookup reusing the const one's
 * bounds check.
 */
#include "mouse/mouse_model.h"

namespace mouse {

const DpiLevel* MouseModel::Level(int level) const {
    if (level < 1 || level > static_cast<int>(dpiLevels.size())) return nullptr;
    return &dpiLevels[static_cast<std::size_t>(level - 1)];
}

DpiLevel* MouseModel::Level(int level) {
    return const_cast<DpiLevel*>(static_cast<const MouseModel&>(*this).Level(level));
}

}  // namespace mouse
