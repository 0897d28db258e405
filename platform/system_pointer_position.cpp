/*
 * Answers PointerPosition through Qt's global cursor calls; systemPointerPosition hands out one
 * shared instance, built on first use.
 */
#include <QCursor>

#include "platform/pointer_position.h"

namespace platform {

namespace {

class SystemPointerPosition : public PointerPosition {
public:
    ScreenPoint position() const override {
        const QPoint p = QCursor::pos();
        return {p.x(), p.y()};
    }
    void moveTo(ScreenPoint point) override { QCursor::setPos(point.x, point.y); }
};

}  // namespace

PointerPosition& systemPointerPosition() {
    static SystemPointerPosition pointer;
    return pointer;
}

}  // namespace platform
