// The host's words over the picture: notices in boxes and the host's menu,
// drawn in the PC's own character set straight into the window's pixels
// after the picture is blown up, so they never touch the game's screen (its
// collision map, the dumps, the screenshots). The boxes are laid out afresh
// for the picture's size at each drawing: the glyphs grow with the window,
// and a line too long for it is wrapped, so they read at every scale.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/player_help.h"
#include "host/sdl/parts.h"
#include "machine/surface.h"

namespace zeb {

namespace {

// Box colours of the PC's text screens: bright white on blue, framed in
// bright white, the chosen line of the menu the other way round.
constexpr Uint8 paper[3] = {0x00, 0x00, 0xAA};
constexpr Uint8 ink[3] = {0xFF, 0xFF, 0xFF};

struct Cells {
    int k = 1;          // window pixels to a glyph pixel
    bool tall = false;  // the 8x16 glyphs of the text page, else the 8x8 ones
    int width = 8;      // a character cell in window pixels
    int height = 8;
    int padX = 6;  // inside a box, around its text
    int padY = 3;
    int border = 1;
    int margin = 4;  // between a box and the picture's edge, and between boxes
};

// Small pictures take the 8x8 glyphs the game prints with; from 400 rows on
// the 8x16 ones of the text page, twice as big from 960 rows, and so on.
Cells cellsFor(const SDL_Rect& picture) {
    Cells c;
    c.tall = picture.h >= 400;
    c.k = std::max(1, picture.h / 480);
    c.width = 8 * c.k;
    c.height = (c.tall ? 16 : 8) * c.k;
    c.padX = 6 * c.k;
    c.padY = (c.tall ? 3 : 2) * c.k;
    c.border = c.k;
    c.margin = 4 * c.k;
    return c;
}

// One box: its rectangle and its text rows, with the rows shown lit.
struct Box {
    SDL_Rect rect{0, 0, 0, 0};
    std::vector<std::string> rows;
    std::vector<bool> lit;
};

int charactersAcross(const SDL_Rect& picture, const Cells& c) {
    return (picture.w - 2 * (c.margin + c.padX + c.border)) / c.width;
}

Box boxOf(const std::vector<std::string>& lines, int selected, const SDL_Rect& picture,
          const Cells& c) {
    Box b;
    const int across = charactersAcross(picture, c);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        for (const std::string& row : wrapText(lines[i], across)) {
            b.rows.push_back(row);
            b.lit.push_back(static_cast<int>(i) == selected);
        }
    }
    std::size_t longest = 0;
    for (const std::string& row : b.rows) longest = std::max(longest, row.size());
    b.rect.w = static_cast<int>(longest) * c.width + 2 * (c.padX + c.border);
    b.rect.h = static_cast<int>(b.rows.size()) * c.height + 2 * (c.padY + c.border);
    b.rect.x = picture.x + (picture.w - b.rect.w) / 2;
    return b;
}

std::vector<Box> layOut(const SDL_Rect& picture, const Overlay& o) {
    std::vector<Box> boxes;
    if (picture.w <= 0 || picture.h <= 0) return boxes;
    const Cells c = cellsFor(picture);
    // The notices, one box each, stacked in their band: down from its top,
    // or up from its bottom; never off the picture.
    int height = 0;
    for (const std::string& notice : o.notices) {
        boxes.push_back(boxOf({notice}, -1, picture, c));
        height += boxes.back().rect.h + c.margin;
    }
    int y = o.band.fromBottom ? picture.y + static_cast<int>(o.band.bottom * picture.h) - height
                              : picture.y + static_cast<int>(o.band.top * picture.h) + c.margin;
    y = std::min(y, picture.y + picture.h - height);
    y = std::max(y, picture.y + c.margin);
    for (Box& b : boxes) {
        b.rect.y = y;
        y += b.rect.h + c.margin;
    }
    if (!o.menu.empty()) {
        Box b = boxOf(o.menu, o.menuSelected, picture, c);
        b.rect.y = picture.y + std::max(0, (picture.h - b.rect.h) / 2);
        boxes.push_back(b);
    }
    return boxes;
}

void fill(SDL_Surface* s, int x, int y, int w, int h, Uint32 colour) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, colour);
}

// One row of text from (x, y), each lit glyph pixel a k x k square; runs of
// lit pixels in a glyph row go as one rectangle.
void drawRow(SDL_Surface* s, const std::string& row, int x, int y, const Cells& c, Uint32 colour) {
    const int glyphRows = c.tall ? 16 : 8;
    for (const char ch : row) {
        const auto code = static_cast<std::uint8_t>(ch);
        const std::uint8_t* glyph = c.tall ? glyph8x16(code) : glyph8x8(code);
        for (int gy = 0; gy < glyphRows; ++gy) {
            const unsigned bits = glyph[gy];
            int gx = 0;
            while (gx < 8) {
                if (((bits >> (7 - gx)) & 1) == 0) {
                    ++gx;
                    continue;
                }
                const int start = gx;
                while (gx < 8 && ((bits >> (7 - gx)) & 1) != 0) ++gx;
                fill(s, x + start * c.k, y + gy * c.k, (gx - start) * c.k, c.k, colour);
            }
        }
        x += c.width;
    }
}

void drawBox(SDL_Surface* s, const Box& b, const Cells& c) {
    const Uint32 paperColour = SDL_MapRGB(s->format, paper[0], paper[1], paper[2]);
    const Uint32 inkColour = SDL_MapRGB(s->format, ink[0], ink[1], ink[2]);
    const SDL_Rect& r = b.rect;
    fill(s, r.x, r.y, r.w, r.h, inkColour);
    fill(s, r.x + c.border, r.y + c.border, r.w - 2 * c.border, r.h - 2 * c.border, paperColour);
    const int x = r.x + c.border + c.padX;
    int y = r.y + c.border + c.padY;
    for (std::size_t i = 0; i < b.rows.size(); ++i, y += c.height) {
        if (b.lit[i]) {
            fill(s, r.x + c.border, y, r.w - 2 * c.border, c.height, inkColour);
            drawRow(s, b.rows[i], x, y, c, paperColour);
        } else {
            drawRow(s, b.rows[i], x, y, c, inkColour);
        }
    }
}

// A box of a picture larger than the canvas is cut to the canvas.
SDL_Rect clipped(SDL_Rect r, const SDL_Surface* s) {
    const int x1 = std::min(r.x + r.w, s->w);
    const int y1 = std::min(r.y + r.h, s->h);
    r.x = std::max(0, r.x);
    r.y = std::max(0, r.y);
    r.w = std::max(0, x1 - r.x);
    r.h = std::max(0, y1 - r.y);
    return r;
}

}  // namespace

int overlayBoxes(const SDL_Rect& picture, const Overlay& o, SDL_Rect* out, int capacity) {
    const std::vector<Box> boxes = layOut(picture, o);
    int n = 0;
    for (const Box& b : boxes) {
        if (n == capacity) break;
        out[n++] = b.rect;
    }
    return n;
}

void drawOverlay(SDL_Surface* canvas, const SDL_Rect& picture, const Overlay& o) {
    const Cells c = cellsFor(picture);
    SDL_Rect clip = clipped(picture, canvas);
    SDL_SetClipRect(canvas, &clip);
    for (const Box& b : layOut(picture, o)) drawBox(canvas, b, c);
    SDL_SetClipRect(canvas, nullptr);
}

}  // namespace zeb
