/*
 * Finds the rectangles where two pictures differ, row by row. rowsDiffer screens each row cheaply,
 * then the changed span's two ends are found pixel by pixel, and the span either widens the
 * previous patch or starts a new one.
 */
#include "host/changed_patches.h"

#include <algorithm>
#include <cstring>

namespace zeb {

bool rowsDiffer(const std::uint8_t* a, const std::uint8_t* b, int width) {
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        std::uint64_t u = 0;
        std::uint64_t v = 0;
        // memcpy reads the eight pixels as one word whatever the pointer's alignment.
        std::memcpy(&u, a + x, sizeof u);
        std::memcpy(&v, b + x, sizeof v);
        if (u != v) return true;
    }
    for (; x < width; ++x)
        if (a[x] != b[x]) return true;
    return false;
}

int findChangedPatches(const Picture& now, const Picture& was, int firstRow, int lastRow,
                       Patch* out, int capacity) {
    int count = 0;
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, now.height - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        const std::uint8_t* a = now.row(y);
        const std::uint8_t* b = was.row(y);
        if (!rowsDiffer(a, b, now.width)) continue;
        // Both scans stop inside the row, because rowsDiffer has already found a pixel that
        // differs.
        int x0 = 0;
        while (a[x0] == b[x0]) ++x0;
        int x1 = now.width - 1;
        while (a[x1] == b[x1]) --x1;
        if (count > 0) {
            Patch& last = out[count - 1];
            // If rows 10 and 11 change, they make one patch with top 10 and bottom 11. A change at
            // row 13 then starts a new patch, unless out is already full.
            if (last.bottom + 1 == y || count == capacity) {
                last.left = std::min(last.left, x0);
                last.right = std::max(last.right, x1);
                last.bottom = y;
                continue;
            }
        }
        out[count++] = {x0, y, x1, y};
    }
    return count;
}

}  // namespace zeb
