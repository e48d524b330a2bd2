// The one rule by which the window and the page find what changed.
#include "host/changed_patches.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace zeb {
namespace {

// A pixel position that the test sets to colour 3 in the new picture, so it differs from the old
// one.
struct Change {
    int x, y;
};

// One case: `firstRow` to `lastRow` are the rows handed to the search, `capacity` is how many
// patches the output may hold, and `expected` lists patches as left, top, right, bottom, all
// inclusive (one pixel at 17,40 gives 17,40,17,40).
struct PatchCase {
    const char* what;
    int width;
    std::vector<Change> changes;
    int firstRow, lastRow, capacity;
    std::vector<Patch> expected;
};

class ChangedPatches : public testing::TestWithParam<PatchCase> {};

TEST_P(ChangedPatches, FindsTheChangedRowsAndMergesAsTheHostsExpect) {
    const PatchCase& c = GetParam();
    Picture was;
    was.width = c.width;
    was.height = 200;
    // The new picture starts as a copy of the old, so only the listed changes differ between them.
    Picture now = was;
    for (const Change& at : c.changes)
        now.pixels[static_cast<std::size_t>(at.y * c.width + at.x)] = 3;
    // Filled with -1 so that a patch the search never wrote stands out; only the first `count`
    // entries are checked.
    std::vector<Patch> out(static_cast<std::size_t>(c.capacity), Patch{-1, -1, -1, -1});
    const int count = findChangedPatches(now, was, c.firstRow, c.lastRow, out.data(), c.capacity);
    // Stops here on a wrong count so that the loop below never reads past the expected patches.
    ASSERT_EQ(count, static_cast<int>(c.expected.size()));
    for (int i = 0; i < count; ++i) {
        const Patch& got = out[static_cast<std::size_t>(i)];
        const Patch& want = c.expected[static_cast<std::size_t>(i)];
        EXPECT_EQ(got.left, want.left) << "patch " << i;
        EXPECT_EQ(got.top, want.top) << "patch " << i;
        EXPECT_EQ(got.right, want.right) << "patch " << i;
        EXPECT_EQ(got.bottom, want.bottom) << "patch " << i;
    }
}

// With capacity 2 and changes on rows 0, 2, 4 and 6, row 0 takes the first patch and rows 2 to 6
// all fold into the second, which spans columns 1 to 300. Width 13 puts column 12 past the last
// whole eight pixels, and rows 7 and 8 touch, so they merge into 9,7 to 12,8. A first row above
// the last marks nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedPatches,
    testing::Values(PatchCase{"nothing changed", 320, {}, 0, 199, 4, {}},
                    PatchCase{"one pixel", 320, {{17, 40}}, 0, 199, 4, {{17, 40, 17, 40}}},
                    PatchCase{"the corners of the picture",
                              320,
                              {{0, 0}, {319, 199}},
                              0,
                              199,
                              4,
                              {{0, 0, 0, 0}, {319, 199, 319, 199}}},
                    PatchCase{"a row just below joins the patch above it, columns and all",
                              320,
                              {{100, 10}, {120, 10}, {90, 11}, {105, 12}},
                              0,
                              199,
                              4,
                              {{90, 10, 120, 12}}},
                    PatchCase{"an unchanged row between keeps two patches",
                              320,
                              {{5, 10}, {5, 12}},
                              0,
                              199,
                              4,
                              {{5, 10, 5, 10}, {5, 12, 5, 12}}},
                    PatchCase{"past the limit every row joins the last patch",
                              320,
                              {{10, 0}, {20, 2}, {300, 4}, {1, 6}},
                              0,
                              199,
                              2,
                              {{10, 0, 10, 0}, {1, 2, 300, 6}}},
                    PatchCase{"rows outside the ones marked are not looked at",
                              320,
                              {{3, 5}, {4, 50}, {5, 150}},
                              40,
                              60,
                              4,
                              {{4, 50, 4, 50}}},
                    PatchCase{"nothing marked", 320, {{3, 5}}, 200, -1, 4, {}},
                    PatchCase{"a change past the last eight pixels of an odd width",
                              13,
                              {{12, 7}, {9, 8}},
                              0,
                              199,
                              4,
                              {{9, 7, 12, 8}}}),
    [](const testing::TestParamInfo<PatchCase>& info) {
        // Test names may hold only letters, digits and underscores, so the description keeps just
        // its letters and digits ("one pixel" becomes "onepixel").
        std::string name;
        for (const char* c = info.param.what; *c != '\0'; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

}  // namespace
}  // namespace zeb
