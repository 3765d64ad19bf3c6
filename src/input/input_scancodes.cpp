// The launcher's key codes (SDL scancodes, which are USB usage ids) in the Windows virtual-key codes the [keyboard]
// bindings are written in. Only keys that have a binding name get a code, so a captured key can always be named.
#include "pc_input.h"

extern "C" int host_posix_vk_from_scancode(int scancode) {
    if (scancode >= 4 && scancode <= 29) // A .. Z
        return 0x41 + (scancode - 4);
    if (scancode >= 30 && scancode <= 38) // 1 .. 9
        return 0x31 + (scancode - 30);
    if (scancode >= 58 && scancode <= 69) // F1 .. F12
        return 0x70 + (scancode - 58);
    if (scancode >= 89 && scancode <= 97) // keypad 1 .. 9
        return 0x61 + (scancode - 89);
    switch (scancode) {
    case 39: // 0
        return 0x30;
    case 40: // Return
    case 88: // keypad Enter
        return 0x0D;
    case 41: // Escape
        return 0x1B;
    case 42: // Backspace
        return 0x08;
    case 43: // Tab
        return 0x09;
    case 44: // Space
        return 0x20;
    case 79: // Right
        return 0x27;
    case 80: // Left
        return 0x25;
    case 81: // Down
        return 0x28;
    case 82: // Up
        return 0x26;
    case 98: // keypad 0
        return 0x60;
    case 224: // left Ctrl
        return 0xA2;
    case 225: // left Shift
        return 0xA0;
    case 226: // left Alt
        return 0xA4;
    case 228: // right Ctrl
        return 0xA3;
    case 229: // right Shift
        return 0xA1;
    case 230: // right Alt
        return 0xA5;
    default: return 0;
    }
}
