// What every host makes of the player's devices, the same on the desktop and
// in the browser: typed characters become code page 437 bytes, and a stick
// or gamepad axis becomes the PC's analogue reading on its 0-255 scale. The
// keys without a character go by their script names (script_names.h), which
// carry their PC scan codes.
#pragma once

#include <cstdint>

namespace zeb {

struct Input;

// The byte of a typed character, or -1 when code page 437 has none.
int cp437Byte(std::uint32_t codePoint);

// Pushes the characters of UTF-8 text to the keyboard queue, each as its code
// page 437 byte; characters the PC cannot type are left out.
void typeText(Input& in, const char* utf8);

// An axis from -1 (left, up) to 1 (right, down) on the PC's scale: centred
// reads 70, the inner 40% of the travel stays inside 20-120 (the stick's
// centre band), full travel reads 0 or 255.
int stickReading(double axis);

}  // namespace zeb
