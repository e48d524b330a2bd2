// Which patches of the picture changed since the host last showed it. A
// frame of play changes a few small patches (Zeb, a robot, the oxygen
// count), and handing the window system or the page only those is what
// keeps a host cheap; every host finds them by this one rule.
#pragma once

#include "host/picture.h"

namespace zeb {

// A rectangle of game pixels, its edges included.
struct Patch {
    int left, top, right, bottom;
};

// Whether two rows of `width` pixels differ. Eight pixels at a time: a host
// looks at the whole picture every frame, and the browser's memcmp goes
// byte by byte.
bool rowsDiffer(const std::uint8_t* a, const std::uint8_t* b, int width);

// The patches where `now` differs from `was` (pictures of the same size),
// looking at rows firstRow to lastRow only: each changed row with the
// columns that changed; a row just below the last patch joins it, and once
// `capacity` patches are found every further row joins the last. Returns
// how many were written to `out`: none when nothing changed.
int findChangedPatches(const Picture& now, const Picture& was, int firstRow, int lastRow,
                       Patch* out, int capacity);

}  // namespace zeb
