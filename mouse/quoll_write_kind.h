#pragma once
// The Quoll page's write requests: the kind travels as the second parameter
// of "WRITE_QuollDATA".

namespace mouse {

enum QuollWriteKind : int {
    WRITE_PROFILE = 1,
    WRITE_DPI = 2,
    WRITE_KEY = 3,
    WRITE_FIRE_KEY_1 = 4,
    WRITE_FIRE_KEY_2 = 5,
    WRITE_FIRE_KEY_3 = 6,
    WRITE_REPORT_RATE = 7,
    WRITE_LIGHTING = 8,
    WRITE_RESET_1 = 9,
    WRITE_SAVE_FILE = 10,
    WRITE_IMPORT_FILE = 11,
    WRITE_STRIP_COLOUR = 12,
    WRITE_STRIP_SOUND = 13,
    WRITE_LED_POWER = 14,
    WRITE_RESET_2 = 15,
    WRITE_RESET_3 = 16,
};

// Kinds after which the mouse restarts.
constexpr bool IsResetKind(int kind) {
    return kind == WRITE_REPORT_RATE || kind == WRITE_RESET_1 || kind == WRITE_IMPORT_FILE ||
           kind == WRITE_RESET_2 || kind == WRITE_RESET_3;
}

// Default file 1..3 of a reset kind; 0 for any other kind.
constexpr int DefaultFileOfKind(int kind) {
    switch (kind) {
        case WRITE_RESET_1:
            return 1;
        case WRITE_RESET_2:
            return 2;
        case WRITE_RESET_3:
            return 3;
        default:
            return 0;
    }
}

}  // namespace mouse
