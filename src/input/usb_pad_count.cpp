// The input start hands the number of pads in use to the game's emulated USB hub; the launcher has none, so the count
// goes nowhere. A test program that wants to see the count defines this itself, and this file is then not linked.
#include "pc_input.h"

extern "C" void xbox_UsbSetPadCount(int count) { (void)count; }
