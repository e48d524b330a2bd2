/*
 * Builds a lookup table for each axis once per window size, then draws only the window rectangle
 * asked for. layoutAxis records, for each window pixel, its game pixel, the next one and that next
 * pixel's share. windowSpan maps a changed range of game pixels back to window pixels. drawScaled
 * mixes rows first, through a table of index pairs, and then mixes columns with mixPixels.
 */
#include "host/picture_scale.h"

#include <cstring>

namespace zeb {

void layoutAxis(ScaleAxis& axis, int source, int window) {
    axis.source = source;
    axis.window = window;
    axis.from.assign(static_cast<std::size_t>(window), 0);
    axis.next.assign(static_cast<std::size_t>(window), 0);
    axis.share.assign(static_cast<std::size_t>(window), 0);
    const long long src = source;
    const long long win = window;
    for (long long j = 0; j < win; ++j) {
        long long from = 0;
        long long next = 0;
        long long share = 0;
        if (win >= src) {
            // Measured in 1/source of a window pixel, window pixel j spans
            // [j*source, (j+1)*source) and game pixel r spans [r*window, (r+1)*window).
            // A window pixel is never longer than a game pixel, so it
            // straddles at most one edge.
            const long long start = j * src;
            const long long end = start + src;
            from = start / win;
            const long long edge = (from + 1) * win;
            next = from;
            // The check from + 1 < src stops the last window pixel from reaching past the last
            // game pixel.
            if (edge < end && from + 1 < src) {
                next = from + 1;
                // For example, with 200 rows over 960, window row 4 spans [800, 1000) and game row
                // 0 ends at 960. Row 1 therefore covers 40 of its 200 parts, giving share (40 *
                // 256 + 100) / 200 = 51.
                share = ((end - edge) * 256 + src / 2) / src;
            }
        } else {
            // Shrinking (a window smaller than the text page): the two game
            // pixels nearest the window pixel's centre, mixed by distance.
            const long long centre = (2 * j + 1) * src - win;  // in 1/(2*window)
            if (centre > 0) {
                from = centre / (2 * win);
                share = ((centre % (2 * win)) * 256 + win) / (2 * win);
            }
            next = from + 1 < src ? from + 1 : from;
        }
        // Rounding can reach 256, and the window pixel then shows the next game pixel alone.
        if (share >= 256) {
            from = next;
            share = 0;
        }
        // With no share, next is set equal to from, so a row's second source line is just its
        // first one again.
        if (share == 0) next = from;
        axis.from[static_cast<std::size_t>(j)] = static_cast<std::uint16_t>(from);
        axis.next[static_cast<std::size_t>(j)] = static_cast<std::uint16_t>(next);
        axis.share[static_cast<std::size_t>(j)] = static_cast<std::uint16_t>(share);
    }
}

bool windowSpan(const ScaleAxis& axis, int lo, int hi, int& first, int& last) {
    first = -1;
    last = -1;
    for (int j = 0; j < axis.window; ++j) {
        const auto u = static_cast<std::size_t>(j);
        const int a = axis.from[u];
        const int b = axis.next[u];
        if ((a >= lo && a <= hi) || (axis.share[u] != 0 && b >= lo && b <= hi)) {
            if (first < 0) first = j;
            last = j;
        } else if (first >= 0 && a > hi) {
            break;  // the game pixels only grow along the axis
        }
    }
    return first >= 0;
}

std::uint32_t mixPixels(std::uint32_t a, std::uint32_t b, unsigned share) {
    const std::uint32_t keep = 256 - share;
    // Two channels at a time, each in its own 16-bit lane: 255 * 256 + 128 fits.
    const std::uint32_t oddA = a & 0x00FF00FFu;
    const std::uint32_t oddB = b & 0x00FF00FFu;
    const std::uint32_t evenA = (a >> 8) & 0x00FF00FFu;
    const std::uint32_t evenB = (b >> 8) & 0x00FF00FFu;
    // Each 16-bit lane holds one channel times 256. Mixing black and white at share 128 gives (255
    // * 128 + 128) >> 8 = 128 per channel. The even channels are still shifted up by 8, so masking
    // the high byte of each lane puts them back in place.
    const std::uint32_t odd = ((oddA * keep + oddB * share + 0x00800080u) >> 8) & 0x00FF00FFu;
    const std::uint32_t even = (evenA * keep + evenB * share + 0x00800080u) & 0xFF00FF00u;
    return odd | even;
}

void drawScaled(const std::uint8_t* source, int sourceWidth,
                const std::array<std::uint32_t, 4>& colours, const ScaleAxis& columns,
                const ScaleAxis& rows, int x0, int x1, int y0, int y1, std::uint8_t* out,
                int pitch) {
    const std::size_t lineBytes = static_cast<std::size_t>(x1 - x0 + 1) * 4;
    const std::uint8_t* previous = nullptr;
    int previousFrom = -1;
    std::array<std::uint32_t, 16> mixed{};  // [top colour * 4 + bottom colour]
    for (int y = y0; y <= y1; ++y, out += pitch) {
        const auto uy = static_cast<std::size_t>(y);
        const int top = rows.from[uy];
        const unsigned rowShare = rows.share[uy];
        // This copy is valid only after a pure row, which is why a mixed row resets previous.
        if (rowShare == 0 && previous != nullptr && top == previousFrom) {
            // Another window row of the same game row.
            std::memcpy(out, previous, lineBytes);
            continue;
        }
        // For a mixed row, the colour of every pair of top and bottom indices is worked out once.
        // Each column then needs a single lookup, or two lookups and a mix where the column
        // straddles an edge.
        for (int i = 0; i < 4; ++i) {
            for (int k = 0; k < 4; ++k) {
                mixed[static_cast<std::size_t>(i * 4 + k)] =
                    rowShare == 0 ? colours[static_cast<std::size_t>(i)]
                                  : mixPixels(colours[static_cast<std::size_t>(i)],
                                              colours[static_cast<std::size_t>(k)], rowShare);
            }
        }
        const std::uint8_t* a = source + static_cast<std::ptrdiff_t>(top) * sourceWidth;
        const std::uint8_t* b = source + static_cast<std::ptrdiff_t>(rows.next[uy]) * sourceWidth;
        auto* line = reinterpret_cast<std::uint32_t*>(out);
        for (int x = x0; x <= x1; ++x) {
            const auto ux = static_cast<std::size_t>(x);
            const int c = columns.from[ux];
            std::uint32_t v = mixed[static_cast<std::size_t>((a[c] & 3) * 4 + (b[c] & 3))];
            const unsigned columnShare = columns.share[ux];
            if (columnShare != 0) {
                const int n = columns.next[ux];
                v = mixPixels(v, mixed[static_cast<std::size_t>((a[n] & 3) * 4 + (b[n] & 3))],
                              columnShare);
            }
            line[x - x0] = v;
        }
        if (rowShare == 0) {
            previous = out;
            previousFrom = top;
        } else {
            previous = nullptr;
        }
    }
}

int fittingScale(int areaWidth, int areaHeight, int frameWidth, int frameHeight,
                 bool aspectSquare) {
    return scaleThatFits(largestWindowScale, areaWidth, areaHeight, frameWidth, frameHeight,
                         aspectSquare);
}

int scaleThatFits(int largest, int areaWidth, int areaHeight, int frameWidth, int frameHeight,
                  bool aspectSquare) {
    int n = largest < 1 ? 1 : largest;
    // Steps down until both the window and its frame fit. At 1366x768 with no frame and 4:3, scale
    // 4 would need 960 rows, so scale 3 is taken. The result is never below 1, even when 1 does
    // not fit.
    while (n > 1 && (n * windowUnitWidth + frameWidth > areaWidth ||
                     n * windowUnitHeight(aspectSquare) + frameHeight > areaHeight))
        --n;
    return n;
}

}  // namespace zeb
