#pragma once
// PointerPosition: where the system pointer is on the screen, and moving it.
// Dialogs that keep the pointer inside an area while dragging go through
// this, so that tests can watch the pointer without a real one.

namespace platform {

struct ScreenPoint {
    int x = 0;
    int y = 0;

    bool operator==(const ScreenPoint&) const = default;
};

class PointerPosition {
public:
    virtual ~PointerPosition() = default;
    virtual ScreenPoint position() const = 0;
    virtual void moveTo(ScreenPoint point) = 0;
};

// The real pointer of the desktop the program runs on.
PointerPosition& systemPointerPosition();

}  // namespace platform
