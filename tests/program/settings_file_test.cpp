// zeb.conf as text: which lines are settings, and a setting rewritten with
// every other line, comment and line end kept as the player left them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/settings_file.h"

namespace {

using zeb::readSettingLines;
using zeb::SettingLine;
using zeb::SettingProblem;
using zeb::withSetting;

// Names come out with the first word lower-cased and the run of spaces after it shrunk to one, so
// "Scale" reads as "scale" and "KEY   Keypad 8" as "key Keypad 8", while the rest of the name
// keeps its case.
TEST(SettingsFile, LinesAreReadAsNameAndValue) {
    const std::string text =
        "# a comment\n"
        "\n"
        "   # an indented comment\n"
        "Scale=3\n"
        "  fullscreen   =   yes  \r\n"
        "key W = Up\n"
        "KEY   Keypad 8 = Space\n"
        "no equals sign\n"
        " = 4\n"
        "volume =\n"
        "vsync = on   # the display tears\n"
        "key F1 = a#b\n"
        "aspect = 4:3";  // no line end at the end
    std::vector<SettingProblem> problems;
    const std::vector<SettingLine> lines = readSettingLines(text, problems);
    const std::vector<std::vector<std::string>> expected = {
        {"4", "scale", "3"},     {"5", "fullscreen", "yes"},
        {"6", "key W", "Up"},    {"7", "key Keypad 8", "Space"},
        {"10", "volume", ""},    {"11", "vsync", "on"},
        {"12", "key F1", "a#b"}, {"13", "aspect", "4:3"}};
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(std::to_string(lines[i].line), expected[i][0]);
        EXPECT_EQ(lines[i].name, expected[i][1]);
        EXPECT_EQ(lines[i].value, expected[i][2]);
    }
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 8);
    EXPECT_EQ(problems[1].line, 9);
}

TEST(SettingsFile, ASettingIsRewrittenInPlaceOrAdded) {
    const struct {
        const char* what;
        std::string before;
        std::string after;
    } cases[] = {
        {"rewritten in place, the first of two",
         "# mine\nfullscreen = no\nvolume = 5\nFullscreen=no\n",
         "# mine\nfullscreen = yes\nvolume = 5\nFullscreen=no\n"},
        {"a commented one is not the setting", "# fullscreen = no\nvolume = 5\n",
         "# fullscreen = no\nvolume = 5\nfullscreen = yes\n"},
        {"added after a last line without its line end", "volume = 5",
         "volume = 5\nfullscreen = yes\n"},
        {"CR LF line ends stay", "fullscreen = no\r\nvolume = 5\r\n",
         "fullscreen = yes\r\nvolume = 5\r\n"},
    };
    // In the first case only the first matching line is rewritten, as "name = value"; the later
    // "Fullscreen=no" is kept as written.
    for (const auto& c : cases) {
        EXPECT_EQ(withSetting(c.before, "fullscreen", "yes"), c.after) << c.what;
    }
}

// A new file is the commented template, which itself sets nothing, with the
// setting after it.
TEST(SettingsFile, ANewFileIsTheTemplateWithTheSetting) {
    const std::string text = withSetting("", "fullscreen", "yes");
    // With no text to start from, the result begins with the template, and reading it back finds
    // only the one added line.
    EXPECT_EQ(text.rfind(zeb::settingsTemplate, 0), 0u);
    std::vector<SettingProblem> problems;
    const std::vector<SettingLine> lines = readSettingLines(text, problems);
    EXPECT_TRUE(problems.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "fullscreen");
    EXPECT_EQ(lines[0].value, "yes");
    // The template names each setting, but only in comment lines.
    for (const char* setting : {"# scale = ", "# fullscreen = ", "# aspect = ", "# volume = ",
                                "# vsync = ", "# control = ", "# key W = Up"})
        EXPECT_NE(text.find(setting), std::string::npos) << setting;
}

}  // namespace
