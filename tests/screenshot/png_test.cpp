#include "screenshot/png_writer.h"
#include "screenshot/screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "support/png_read.h"
#include "support/run_zeb.h"

namespace zeb {
namespace {

using zebtest::Picture;
using zebtest::readPng;

// The rows of the 4:3 picture (960 rows from `height`) whose centres lie
// in the middle half of source row y: no blending reaches them.
std::vector<int> rowsInside(int y, int height) {
    std::vector<int> rows;
    for (int r = 0; r < scaledShotHeight; ++r) {
        const double centre = (r + 0.5) * height / scaledShotHeight;
        if (centre >= y + 0.25 && centre <= y + 0.75) rows.push_back(r);
    }
    return rows;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = zebtest::makeTempDir();
        screen = std::make_unique<Surface>();
    }
    std::string dir;
    std::unique_ptr<Surface> screen;
};

// Palette 1, bright, a blue background: every logical colour shows its own
// displayed colour, at 1x exactly and in the 4:3 picture as whole blocks.
TEST_F(ScreenshotTest, GraphicsPictureShowsTheDisplayedColours) {
    Surface& s = *screen;
    setScreenMode(s, ScreenMode::graphicsMode);
    setColour(s, 9, 1);
    s.bright = true;
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x) setPixel(s, x, y, (x / 3 + y / 2) % 4);
    const std::string plain = dir + "/g.png";
    const std::string scaled = dir + "/g-4x3.png";
    ASSERT_TRUE(writeScreenshot(s, plain.c_str(), scaled.c_str()));

    const Picture p = readPng(plain);
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 200);
    EXPECT_FALSE(p.alpha);
    for (int y = 0; y < screenHeight; ++y)
        for (int x = 0; x < screenWidth; ++x)
            ASSERT_EQ(p.at(x, y), displayedColour(s, pointColour(s, x, y))) << x << "," << y;

    const Picture q = readPng(scaled);
    ASSERT_EQ(q.width, 1280);
    ASSERT_EQ(q.height, 960);
    for (int y : {0, 1, 57, 100, 199}) {
        const std::vector<int> rows = rowsInside(y, screenHeight);
        ASSERT_GE(rows.size(), 2u) << y;
        for (int r : rows)
            for (int x = 0; x < 1280; ++x) ASSERT_EQ(q.at(x, r), p.at(x / 4, y)) << x << "," << r;
    }
}

// Where two source rows meet, the 4:3 picture blends them: each channel
// lies between the two, so no colour appears that the edge does not explain.
TEST_F(ScreenshotTest, BlendedRowsLieBetweenTheirTwoSourceRows) {
    Surface& s = *screen;
    setScreenMode(s, ScreenMode::graphicsMode);
    setColour(s, 0, 0);
    for (int y = 0; y < screenHeight; y += 2) fillBox(s, 0, y, 319, y, 3);  // stripes
    const std::string plain = dir + "/b.png";
    const std::string scaled = dir + "/b-4x3.png";
    ASSERT_TRUE(writeScreenshot(s, plain.c_str(), scaled.c_str()));
    const Picture q = readPng(scaled);
    ASSERT_EQ(q.height, 960);
    const std::uint32_t lit = displayedColour(s, 3);
    int blended = 0;
    for (int r = 0; r < 960; ++r) {
        const std::uint32_t c = q.at(5, r);
        if (c != lit && c != 0) {
            ++blended;
            for (int shift : {16, 8, 0}) EXPECT_LE((c >> shift) & 0xFF, (lit >> shift) & 0xFF) << r;
        }
        EXPECT_EQ(q.at(1279, r), c) << r;  // a row is one colour across
    }
    // About one row in four is blended (one in 4.8 rows at each edge); the
    // rest show one source row each.
    EXPECT_GT(blended, 150);
    EXPECT_LT(blended, 300);
}

// The 80-column page: 640x400 with the 8x16 glyphs, light grey on black.
TEST_F(ScreenshotTest, TextPageIsDrawnWithThe8x16Glyphs) {
    Surface& s = *screen;
    setScreenMode(s, ScreenMode::textMode80);
    locate(s, 3, 10);
    printText(s, {"Zeb"}, Ending::semicolon);
    const std::string plain = dir + "/t.png";
    const std::string scaled = dir + "/t-4x3.png";
    ASSERT_TRUE(writeScreenshot(s, plain.c_str(), scaled.c_str()));
    const Picture p = readPng(plain);
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 400);
    int lit = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) {
            const int row = y / 16, col = x / 8;
            const std::uint8_t code = s.text[row * 80 + col];
            const bool on = (glyph8x16(code)[y % 16] >> (7 - x % 8)) & 1;
            ASSERT_EQ(p.at(x, y), on ? 0xAAAAAAu : 0u) << x << "," << y;
            lit += on;
        }
    EXPECT_GT(lit, 30);  // the three letters are there
    const Picture q = readPng(scaled);
    EXPECT_EQ(q.width, 1280);
    EXPECT_EQ(q.height, 960);
}

TEST(ScreenshotNames, ScaledNameGoesBeforeTheExtension) {
    const struct {
        const char* path;
        const char* scaled;
    } cases[] = {
        {"shot.png", "shot-4x3.png"},       {"pics/title.png", "pics/title-4x3.png"},
        {"a.b/shot", "a.b/shot-4x3"},       {"shot", "shot-4x3"},
        {"x/y.tar.png", "x/y.tar-4x3.png"}, {"dir/.png", "dir/.png-4x3"},
    };
    for (const auto& c : cases) EXPECT_EQ(scaledShotName(c.path), c.scaled) << c.path;
}

TEST(ScreenshotNames, NextNumberSkipsEveryTakenPair) {
    const std::string dir = zebtest::makeTempDir();
    std::string plain;
    std::string scaled;
    ASSERT_TRUE(nextShotNames(plain, scaled, dir));
    EXPECT_EQ(plain, dir + "/zeb0001.png");
    EXPECT_EQ(scaled, dir + "/zeb0001-4x3.png");
    // A number is taken when either of its two pictures is there.
    std::ofstream(dir + "/zeb0001.png") << "x";
    std::ofstream(dir + "/zeb0002-4x3.png") << "x";
    ASSERT_TRUE(nextShotNames(plain, scaled, dir));
    EXPECT_EQ(plain, dir + "/zeb0003.png");
    EXPECT_EQ(scaled, dir + "/zeb0003-4x3.png");
}

TEST(PngWriter, AlphaPicturesKeepTheirTransparency) {
    const std::string path = zebtest::makeTempDir() + "/a.png";
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 0, 0, 1, 2, 3, 128, 4, 5, 6, 255};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(writePng(f, 2, 2, PngFormat::rgba, pixels));
    std::fclose(f);
    const Picture p = readPng(path);
    ASSERT_EQ(p.width, 2);
    EXPECT_TRUE(p.alpha);
    EXPECT_EQ(p.at(0, 0), 0xFFFF0000u);
    EXPECT_EQ(p.at(1, 0), 0x00000000u);
    EXPECT_EQ(p.at(0, 1), 0x80010203u);
    EXPECT_EQ(p.at(1, 1), 0xFF040506u);
}

// The real program: a room at a stop time, its screenshot against its
// screen dump's logical colours in the dump's palette.
TEST(ScreenshotOption, RunEndsWithThePictureOfTheScreenDump) {
    const zebtest::ZebRun r =
        zebtest::runZeb("0 key C\n0 key Z\n0 key E\n0 key B\n0 key 2\n0 key P\n0 key 1\n",
                        {"--stop-at", "2500", "--screenshot", "room.png"});
    ASSERT_EQ(r.status, 0) << r.errors;
    ASSERT_EQ(r.text("screen"), "room");
    ASSERT_EQ(r.pixels.size(), 64000u);
    Surface colours;
    colours.mode = ScreenMode::graphicsMode;
    colours.background = static_cast<int>(r.number("background"));
    colours.palette = static_cast<int>(r.number("palette"));
    colours.bright = r.number("bright") != 0;

    const Picture p = readPng(r.dir + "/room.png");
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 200);
    int platform = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(p.at(x, y), displayedColour(colours, r.pixel(x, y))) << x << "," << y;
            platform += r.pixel(x, y) == 3;
        }
    EXPECT_GT(platform, 500);  // a room was drawn, not an empty screen
    const Picture q = readPng(r.dir + "/room-4x3.png");
    EXPECT_EQ(q.width, 1280);
    EXPECT_EQ(q.height, 960);
}

TEST(ScreenshotOption, UnwritableFileStopsBeforeTheRunWithStatus1) {
    const zebtest::ZebRun r =
        zebtest::runZeb("", {"--stop-at", "0", "--screenshot", "no/such/dir/shot.png"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find("no/such/dir/shot.png"), std::string::npos) << r.errors;
}

}  // namespace
}  // namespace zeb
