// The drawing command language: pen moves ("U", "D", "L", "R", "E", "F",
// "G", "H" with a count) and colour ("C"), drawn with the surface's line
// algorithm from the pen at lastPoint.
#pragma once

#include <string_view>

#include "machine/surface.h"

namespace zeb {

void drawCommands(Surface& s, std::string_view commands);

}  // namespace zeb
