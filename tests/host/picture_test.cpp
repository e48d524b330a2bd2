// The one picture of the screen that the window, the screenshots and the
// window tests all show: graphics in the displayed colours, the text page
// in grey glyphs with the cursor as the window blinks it.
#include "host/picture.h"

#include <gtest/gtest.h>

#include <memory>

namespace zeb {
namespace {

TEST(Picture, GraphicsScreenKeepsItsColourIndicesAndShowsTheDisplayedColours) {
    auto s = std::make_unique<Surface>();
    setScreenMode(*s, ScreenMode::graphicsMode);
    setColour(*s, 1, 1);  // blue background, palette 1
    setPixel(*s, 0, 0, 3);
    setPixel(*s, 319, 199, 2);
    setPixel(*s, 100, 50, 1);
    auto p = std::make_unique<Picture>();
    renderPicture(*s, true, *p);  // no cursor on the graphics screen
    ASSERT_EQ(p->width, 320);
    ASSERT_EQ(p->height, 200);
    EXPECT_EQ(p->row(0)[0], 3);
    EXPECT_EQ(p->row(199)[319], 2);
    EXPECT_EQ(p->row(50)[100], 1);
    EXPECT_EQ(p->row(50)[101], 0);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(p->colours[c], displayedColour(*s, c)) << c;
    EXPECT_EQ(p->at(0, 0), 0xAAAAAAu);  // palette 1, colour 3: white
    EXPECT_EQ(p->at(1, 0), 0x0000AAu);  // the blue background
}

// The ink of a cell over a run of pixels, counted.
int inkIn(const Picture& p, int x0, int y0, int width, int height) {
    int ink = 0;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) ink += p.row(y)[x] != 0 ? 1 : 0;
    return ink;
}

TEST(Picture, TextPageIsGreyGlyphsOnBlackWithTheCursorOnlyWhenShown) {
    auto s = std::make_unique<Surface>();
    ASSERT_EQ(s->mode, ScreenMode::textMode80);
    s->text[2 * 80 + 5] = 'A';  // row 3, column 6
    s->cursorRow = 25;
    s->cursorColumn = 80;
    s->cursorVisible = true;
    auto p = std::make_unique<Picture>();
    renderPicture(*s, false, *p);
    ASSERT_EQ(p->width, 640);
    ASSERT_EQ(p->height, 400);
    EXPECT_EQ(p->colours[0], 0x000000u);
    for (int c = 1; c < 4; ++c) EXPECT_EQ(p->colours[c], 0xAAAAAAu);
    // Every pixel of the A's cell is the A's glyph, and nothing else is lit.
    const std::uint8_t* glyph = glyph8x16('A');
    for (int line = 0; line < 16; ++line)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(p->row(2 * 16 + line)[5 * 8 + x], (glyph[line] >> (7 - x)) & 1)
                << "line " << line << " x " << x;
    EXPECT_EQ(inkIn(*p, 0, 0, 640, 400), inkIn(*p, 5 * 8, 2 * 16, 8, 16));

    // Shown, the cursor underlines lines 13 and 14 of its cell, whole.
    renderPicture(*s, true, *p);
    const int x0 = 79 * 8;
    const int y0 = 24 * 16;
    EXPECT_EQ(inkIn(*p, x0, y0 + 13, 8, 2), 16);
    EXPECT_EQ(inkIn(*p, x0, y0, 8, 16), 16);
    // A cursor placed past the page is drawn at its edge.
    s->cursorRow = 30;
    s->cursorColumn = 0;
    renderPicture(*s, true, *p);
    EXPECT_EQ(inkIn(*p, 0, y0 + 13, 8, 2), 16);
}

TEST(Picture, CursorBlinksTwiceASecondOnlyOnTheTextPageWhenVisible) {
    auto s = std::make_unique<Surface>();
    s->cursorVisible = true;
    const std::int64_t quarter = 250000000;
    EXPECT_TRUE(cursorLit(*s, 0));
    EXPECT_TRUE(cursorLit(*s, quarter - 1));
    EXPECT_FALSE(cursorLit(*s, quarter));
    EXPECT_TRUE(cursorLit(*s, 2 * quarter));
    s->cursorVisible = false;
    EXPECT_FALSE(cursorLit(*s, 0));
    s->cursorVisible = true;
    setScreenMode(*s, ScreenMode::graphicsMode);
    EXPECT_FALSE(cursorLit(*s, 0));
}

}  // namespace
}  // namespace zeb
