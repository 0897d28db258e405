#include "platform/linux_key_codes.h"

#include <linux/input-event-codes.h>

#include <utility>

namespace platform {
namespace {

// The letter rows as the codes run, each code one place to the right.
constexpr char kTopRow[] = "QWERTYUIOP";
constexpr char kHomeRow[] = "ASDFGHJKL";
constexpr char kBottomRow[] = "ZXCVBNM";

constexpr std::pair<unsigned, unsigned> kKeys[] = {
    {KEY_ESC, 0x1B},          {KEY_MINUS, 0xBD},        {KEY_EQUAL, 0xBB},
    {KEY_BACKSPACE, 0x08},    {KEY_TAB, 0x09},          {KEY_LEFTBRACE, 0xDB},
    {KEY_RIGHTBRACE, 0xDD},   {KEY_ENTER, 0x0D},        {KEY_LEFTCTRL, 0xA2},
    {KEY_SEMICOLON, 0xBA},    {KEY_APOSTROPHE, 0xDE},   {KEY_GRAVE, 0xC0},
    {KEY_LEFTSHIFT, 0xA0},    {KEY_BACKSLASH, 0xDC},    {KEY_COMMA, 0xBC},
    {KEY_DOT, 0xBE},          {KEY_SLASH, 0xBF},        {KEY_RIGHTSHIFT, 0xA1},
    {KEY_KPASTERISK, 0x6A},   {KEY_LEFTALT, 0xA4},      {KEY_SPACE, 0x20},
    {KEY_CAPSLOCK, 0x14},     {KEY_NUMLOCK, 0x90},      {KEY_SCROLLLOCK, 0x91},
    {KEY_KP7, 0x67},          {KEY_KP8, 0x68},          {KEY_KP9, 0x69},
    {KEY_KPMINUS, 0x6D},      {KEY_KP4, 0x64},          {KEY_KP5, 0x65},
    {KEY_KP6, 0x66},          {KEY_KPPLUS, 0x6B},       {KEY_KP1, 0x61},
    {KEY_KP2, 0x62},          {KEY_KP3, 0x63},          {KEY_KP0, 0x60},
    {KEY_KPDOT, 0x6E},        {KEY_102ND, 0xE2},        {KEY_F11, 0x7A},
    {KEY_F12, 0x7B},          {KEY_KPENTER, 0x0D},      {KEY_RIGHTCTRL, 0xA3},
    {KEY_KPSLASH, 0x6F},      {KEY_SYSRQ, 0x2C},        {KEY_RIGHTALT, 0xA5},
    {KEY_HOME, 0x24},         {KEY_UP, 0x26},           {KEY_PAGEUP, 0x21},
    {KEY_LEFT, 0x25},         {KEY_RIGHT, 0x27},        {KEY_END, 0x23},
    {KEY_DOWN, 0x28},         {KEY_PAGEDOWN, 0x22},     {KEY_INSERT, 0x2D},
    {KEY_DELETE, 0x2E},       {KEY_MUTE, 0xAD},         {KEY_VOLUMEDOWN, 0xAE},
    {KEY_VOLUMEUP, 0xAF},     {KEY_PAUSE, 0x13},        {KEY_KPCOMMA, 0x6C},
    {KEY_LEFTMETA, 0x5B},     {KEY_RIGHTMETA, 0x5C},    {KEY_COMPOSE, 0x5D},
    {KEY_STOP, 0xA9},         {KEY_HELP, 0x2F},         {KEY_MENU, 0x5D},
    {KEY_MAIL, 0xB4},         {KEY_BOOKMARKS, 0xAB},    {KEY_BACK, 0xA6},
    {KEY_FORWARD, 0xA7},      {KEY_NEXTSONG, 0xB0},     {KEY_PLAYPAUSE, 0xB3},
    {KEY_PREVIOUSSONG, 0xB1}, {KEY_STOPCD, 0xB2},       {KEY_HOMEPAGE, 0xAC},
    {KEY_REFRESH, 0xA8},      {KEY_SEARCH, 0xAA},       {KEY_MEDIA, 0xB5},
    {KEY_PRINT, 0x2C},        {KEY_SELECT, 0x29},       {KEY_CLEAR, 0x0C},
};

unsigned inRow(const char* row, unsigned first, unsigned code) {
    for (unsigned i = 0; row[i] != 0; ++i)
        if (code == first + i) return static_cast<unsigned char>(row[i]);
    return 0;
}

}  // namespace

unsigned virtualKeyOfLinuxKey(unsigned code) {
    if (code >= KEY_1 && code <= KEY_9) return '1' + (code - KEY_1);
    if (code == KEY_0) return '0';
    if (code >= KEY_F1 && code <= KEY_F10) return 0x70 + (code - KEY_F1);
    if (code >= KEY_F13 && code <= KEY_F24) return 0x7C + (code - KEY_F13);
    for (const auto& [row, first] : {std::pair{kTopRow, KEY_Q}, {kHomeRow, KEY_A}, {kBottomRow, KEY_Z}})
        if (const unsigned letter = inRow(row, static_cast<unsigned>(first), code)) return letter;
    for (const auto& [key, virtualKey] : kKeys)
        if (key == code) return virtualKey;
    return 0;
}

}  // namespace platform
