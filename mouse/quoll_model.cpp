/*
 * Hands out one function-local static model, built at first call.
 */
#include "mouse/quoll_model.h"

namespace mouse {

QuollModel& QuollModel::Instance() {
    static QuollModel model;
    return model;
}

}  // namespace mouse
