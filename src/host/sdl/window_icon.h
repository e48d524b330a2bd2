// The icon the window carries, so that a window manager without the
// installed icon theme shows the hero too: drawn from the hero sprite at
// build time (tools/make_icon.cpp) and built into the program.
#pragma once

#include <cstdint>

namespace zeb {

extern const int windowIconSize;  // pixels square
// Row by row from the top, 0xAARRGGBB; transparent where the sprite is empty.
extern const std::uint32_t windowIconPixels[];

}  // namespace zeb
