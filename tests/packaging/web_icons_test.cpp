// The page's icons, kept in data/web because the web build cannot run
// zeb_make_icon, are what the tool draws from the hero sprite today; and
// each is cut as its place asks: a transparent corner for the favicon and
// the manifest's plain icons, a full black square with the hero inside the
// safe circle for the icons a phone masks to its own shape.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "support/png_read.h"
#include "support/run_zeb.h"

namespace {

struct WebIcon {
    const char* name;
    int size;
    bool maskable;
};

constexpr WebIcon webIcons[] = {
    {"favicon.png", 32, false},          {"icon-192.png", 192, false},
    {"icon-512.png", 512, false},        {"icon-maskable-512.png", 512, true},
    {"apple-touch-icon.png", 180, true},
};

TEST(WebIcons, TheKeptIconsAreWhatTheToolDrawsAndEachIsCutForItsPlace) {
    const std::string dir = zebtest::makeTempDir();
    const std::string tool = std::string(ZEB_BUILD_DIR) + "/zeb_make_icon";
    ASSERT_EQ(std::system(("'" + tool + "' --web '" + dir + "'").c_str()), 0);
    for (const WebIcon& icon : webIcons) {
        SCOPED_TRACE(icon.name);
        const zebtest::Picture kept =
            zebtest::readPng(std::string(ZEB_SOURCE_DIR) + "/data/web/" + icon.name);
        const zebtest::Picture drawn = zebtest::readPng(dir + "/" + icon.name);
        ASSERT_EQ(kept.width, icon.size);
        ASSERT_EQ(kept.height, icon.size);
        ASSERT_TRUE(kept.alpha);
        EXPECT_TRUE(kept.pixels == drawn.pixels)
            << "data/web is out of date: cmake --build build --target zeb_web_icons";

        // Where the hero stands, and what lies around him.
        int left = icon.size, right = -1, top = icon.size, bottom = -1;
        bool opaque = true;
        for (int y = 0; y < icon.size; ++y) {
            for (int x = 0; x < icon.size; ++x) {
                const std::uint32_t p = kept.at(x, y);
                if ((p >> 24) != 0xFF) opaque = false;
                if ((p & 0xFFFFFF) == 0 || (p >> 24) == 0) continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        ASSERT_GE(right, 0) << "the hero is drawn";
        // Seven by twelve blocks, centred.
        EXPECT_EQ((bottom - top + 1) % 12, 0);
        EXPECT_LE(std::abs((left + right) - (icon.size - 1)), 1);
        EXPECT_LE(std::abs((top + bottom) - (icon.size - 1)), 1);
        if (icon.maskable) {
            EXPECT_TRUE(opaque) << "a masked icon is a full square";
            EXPECT_EQ(kept.at(0, 0), 0xFF000000u) << "on the game's black";
            // Every corner of the hero's box inside the circle of 4/5 of
            // the size that every mask keeps.
            const double centre = icon.size / 2.0;
            for (const int x : {left, right + 1}) {
                for (const int y : {top, bottom + 1}) {
                    EXPECT_LE(std::hypot(x - centre, y - centre), icon.size * 0.4)
                        << "corner (" << x << "," << y << ")";
                }
            }
        } else {
            EXPECT_EQ(kept.at(0, 0) >> 24, 0u) << "a transparent corner";
            EXPECT_GE(bottom - top + 1, icon.size * 3 / 4) << "the hero fills the icon";
        }
    }
}

}  // namespace
