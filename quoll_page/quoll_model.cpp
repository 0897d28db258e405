#include "quoll_page/quoll_model.h"

namespace quoll_page {

const DpiLevel* QuollModel::Level(int level) const {
    if (level < 1 || level > static_cast<int>(dpiLevels.size())) return nullptr;
    return &dpiLevels[static_cast<std::size_t>(level - 1)];
}

DpiLevel* QuollModel::Level(int level) {
    return const_cast<DpiLevel*>(static_cast<const QuollModel&>(*this).Level(level));
}

QuollModel& QuollModel::Instance() {
    static QuollModel model;
    return model;
}

}  // namespace quoll_page
