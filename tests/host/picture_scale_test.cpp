#include "host/picture_scale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace zeb {
namespace {

struct AxisCase {
    int source;
    int window;
};

class StretchedAxis : public ::testing::TestWithParam<AxisCase> {};

// Every game pixel gets the same share of the window (4.8 rows each for the
// 4:3 stretch of 200 rows to 960), and between two game pixels lies at most
// one mixed window pixel: sharp edges, nothing changing size as it moves.
TEST_P(StretchedAxis, GamePixelsAreEvenAndEdgesMixAtMostOnePixel) {
    const AxisCase c = GetParam();
    ScaleAxis a;
    layoutAxis(a, c.source, c.window);
    ASSERT_EQ(a.from.size(), static_cast<std::size_t>(c.window));
    std::vector<double> cover(static_cast<std::size_t>(c.source), 0.0);
    std::vector<int> mixedAfter(static_cast<std::size_t>(c.source), 0);
    for (int j = 0; j < c.window; ++j) {
        const auto u = static_cast<std::size_t>(j);
        const int share = a.share[u];
        ASSERT_LT(share, 256);
        if (share == 0) {
            EXPECT_EQ(a.next[u], a.from[u]) << "window pixel " << j;
        } else {
            // Only neighbours mix.
            ASSERT_EQ(a.next[u], a.from[u] + 1) << "window pixel " << j;
            ++mixedAfter[a.from[u]];
        }
        if (j > 0) {
            EXPECT_GE(a.from[u], a.from[u - 1]) << "window pixel " << j;
        }
        cover[a.from[u]] += (256 - share) / 256.0;
        cover[a.next[u]] += share / 256.0;
    }
    const double each = static_cast<double>(c.window) / c.source;
    for (int r = 0; r < c.source; ++r) {
        EXPECT_NEAR(cover[static_cast<std::size_t>(r)], each, 2.0 / 256) << "game pixel " << r;
        EXPECT_LE(mixedAfter[static_cast<std::size_t>(r)], 1) << "after game pixel " << r;
    }
    EXPECT_EQ(a.from.front(), 0);
    EXPECT_EQ(a.next.back(), c.source - 1);
}

INSTANTIATE_TEST_SUITE_P(
    WindowSizes, StretchedAxis,
    ::testing::Values(AxisCase{200, 960},   // the 4:3 picture at scale 4
                      AxisCase{200, 480},   // at scale 2
                      AxisCase{400, 960},   // the text page at scale 4
                      AxisCase{400, 480},   // the text page at scale 2: 1.2 rows each
                      AxisCase{320, 1000},  // a window dragged to an odd width
                      AxisCase{200, 200}));

TEST(PictureScale, WholeMultiplesAreNearestNeighbourWithoutMixing) {
    ScaleAxis a;
    layoutAxis(a, 320, 1280);
    for (int j = 0; j < 1280; ++j) {
        ASSERT_EQ(a.from[static_cast<std::size_t>(j)], j / 4);
        ASSERT_EQ(a.share[static_cast<std::size_t>(j)], 0);
    }
}

TEST(PictureScale, FourByThreeRowsComeInFoursAndFivesWithOneMixedRowBetween) {
    ScaleAxis a;
    layoutAxis(a, 200, 960);
    // Game row 0 covers window rows 0-4.8, row 1 4.8-9.6, row 2 9.6-14.4.
    const std::array<int, 15> from{0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    const std::array<int, 15> share{0, 0, 0, 0, 51, 0, 0, 0, 0, 102, 0, 0, 0, 0, 154};
    for (std::size_t j = 0; j < from.size(); ++j) {
        EXPECT_EQ(a.from[j], from[j]) << "window row " << j;
        EXPECT_EQ(a.share[j], share[j]) << "window row " << j;
    }
}

TEST(PictureScale, ShrinkingStaysInsideThePicture) {
    ScaleAxis a;
    layoutAxis(a, 640, 320);
    for (int j = 0; j < 320; ++j) {
        const auto u = static_cast<std::size_t>(j);
        ASSERT_LT(a.next[u], 640);
        ASSERT_LE(a.from[u], a.next[u]);
        ASSERT_LT(a.share[u], 256);
    }
}

// The window rows redrawn for changed game rows must include every window
// row that shows any part of them, and only those.
TEST(PictureScale, WindowSpanCoversExactlyTheRowsShowingTheGameRows) {
    ScaleAxis a;
    layoutAxis(a, 200, 960);
    int first = 0;
    int last = 0;
    ASSERT_TRUE(windowSpan(a, 1, 1, first, last));
    EXPECT_EQ(first, 4);  // mixed with row 0
    EXPECT_EQ(last, 9);   // mixed with row 2
    ASSERT_TRUE(windowSpan(a, 0, 199, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 959);
    ASSERT_TRUE(windowSpan(a, 5, 5, first, last));  // 24.0-28.8: starts on a window row
    EXPECT_EQ(first, 24);
    EXPECT_EQ(last, 28);
}

TEST(PictureScale, WindowSpanCanBeEmptyWhenShrinking) {
    ScaleAxis a;
    layoutAxis(a, 640, 100);
    int shown = 0;
    for (int r = 0; r < 640; ++r) {
        int first = 0;
        int last = 0;
        if (windowSpan(a, r, r, first, last)) ++shown;
    }
    EXPECT_LT(shown, 640);
    EXPECT_GE(shown, 100);
}

TEST(PictureScale, MixingWorksChannelByChannel) {
    EXPECT_EQ(mixPixels(0x00000000u, 0x00FFFFFFu, 128), 0x00808080u);
    EXPECT_EQ(mixPixels(0x12345678u, 0x9ABCDEF0u, 0), 0x12345678u);
    EXPECT_EQ(mixPixels(0x00FF0000u, 0x000000FFu, 64), 0x00BF0040u);
    // The top byte (alpha or padding) mixes too, without spilling.
    EXPECT_EQ(mixPixels(0xFF000000u, 0x00000000u, 128), 0x80000000u);
    EXPECT_EQ(mixPixels(0xFFFFFFFFu, 0xFFFFFFFFu, 200), 0xFFFFFFFFu);
}

// A 2x2 picture blown up to 4x5: columns doubled, rows 2.5 each, so window
// row 2 is the half-and-half mix of the two game rows. Drawing a patch
// writes exactly that patch.
TEST(PictureScale, DrawsOnlyThePatchWithMixedRowsBetweenGameRows) {
    const std::array<std::uint8_t, 4> source{0, 1, 2, 3};
    const std::array<std::uint32_t, 4> colours{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    ScaleAxis columns;
    ScaleAxis rows;
    layoutAxis(columns, 2, 4);
    layoutAxis(rows, 2, 5);
    constexpr std::uint32_t untouched = 0xDEADBEEF;
    std::array<std::uint32_t, 4 * 5> window;
    window.fill(untouched);
    const int pitch = 4 * 4;
    // Columns 1-3, rows 1-4.
    drawScaled(source.data(), 2, colours, columns, rows, 1, 3, 1, 4,
               reinterpret_cast<std::uint8_t*>(window.data()) + 1 * pitch + 1 * 4, pitch);
    const std::array<std::uint32_t, 4 * 5> want{
        untouched, untouched, untouched, untouched,  //
        untouched, 0x000000,  0xFF0000,  0xFF0000,   //
        untouched, 0x008000,  0x800080,  0x800080,   //
        untouched, 0x00FF00,  0x0000FF,  0x0000FF,   //
        untouched, 0x00FF00,  0x0000FF,  0x0000FF,   //
    };
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(window[i], want[i]) << "window pixel " << i % 4 << "," << i / 4;
    }
}

}  // namespace
}  // namespace zeb

namespace {

// The default window: the largest scale up to 4 whose window, with its
// frame, fits the desktop's usable area; never less than 1.
TEST(WindowScale, TheLargestThatFitsWithTheFrame) {
    const struct {
        int areaWidth, areaHeight, frameWidth, frameHeight;
        bool square;
        int scale;
    } cases[] = {
        {1366, 743, 8, 31, false, 2},   // a laptop with a panel: 3 x 240 + 31 > 743
        {1366, 743, 8, 31, true, 3},    // square pixels: 3 x 200 + 31 fits
        {1366, 768, 0, 0, false, 3},    // the whole screen, no frame
        {1366, 751, 8, 31, false, 3},   // exactly enough
        {3840, 2100, 8, 31, false, 4},  // never above 4
        {300, 150, 8, 31, false, 1},    // never below 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            zeb::fittingScale(c.areaWidth, c.areaHeight, c.frameWidth, c.frameHeight, c.square),
            c.scale)
            << c.areaWidth << "x" << c.areaHeight << (c.square ? " square" : " 4:3");
}

}  // namespace

namespace {

// A scale the player asked for stays when its window fits the desktop's
// usable area, and comes down to the largest below it that fits when not;
// it is never raised, nor capped at the default's 4.
TEST(WindowScale, AnAskedScaleComesDownOnlyAsFarAsItMust) {
    const struct {
        int asked, areaWidth, areaHeight, frameWidth, frameHeight;
        bool square;
        int scale;
    } cases[] = {
        {2, 1366, 743, 8, 31, false, 2},   // fits: kept
        {1, 3840, 2100, 8, 31, false, 1},  // small on a big screen: kept
        {6, 1366, 768, 0, 0, false, 3},    // 6 x 240 = 1440 rows: down to 3
        {6, 3840, 2100, 0, 0, false, 6},   // above the default's 4 where it fits
        {16, 3840, 2100, 0, 0, false, 8},  // 8 x 240 = 1920 fits, 9 x 240 does not
        {16, 3840, 2100, 0, 0, true, 10},  // square: 10 x 200 rows fit, 11 x 200 do not
        {3, 1366, 743, 8, 31, false, 2},   // the frame counts once it is known
        {5, 200, 100, 0, 0, false, 1},     // never below 1
    };
    for (const auto& c : cases)
        EXPECT_EQ(zeb::scaleThatFits(c.asked, c.areaWidth, c.areaHeight, c.frameWidth,
                                     c.frameHeight, c.square),
                  c.scale)
            << c.asked << " on " << c.areaWidth << "x" << c.areaHeight
            << (c.square ? " square" : " 4:3");
}

}  // namespace
