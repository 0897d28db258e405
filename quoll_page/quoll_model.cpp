/*
 * A function-local static gives one lazily built model for all callers.
 */
#include "quoll_page/quoll_model.h"

namespace quoll_page {

QuollModel& QuollModel::Instance() {
    static QuollModel model;
    return model;
}

}  // namespace quoll_page
