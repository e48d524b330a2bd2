// What the player's settings mean: the control the game starts under as
// --control and zeb.conf's control line give it, the command line winning,
// and the control chosen in the menu remembered in zeb.conf with every
// other line kept.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program/player_settings.h"
#include "support/run_zeb.h"

namespace {

using zeb::StartControl;
using zebtest::readFile;
using zebtest::writeFile;

// The player's settings folder is a fresh one of the test's own.
class PlayerSettings : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadConfig = old != nullptr;
        if (hadConfig) oldConfig = old;
        dir = zebtest::makeTempDir();
        ASSERT_EQ(::setenv("XDG_CONFIG_HOME", dir.c_str(), 1), 0);
        conf = dir + "/zeb/zeb.conf";
    }
    void TearDown() override {
        if (hadConfig) ::setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        else ::unsetenv("XDG_CONFIG_HOME");
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir, conf, oldConfig;
    bool hadConfig = false;
};

// The same values, and the same words for a bad one, on the command line
// and in zeb.conf.
TEST_F(PlayerSettings, TheControlIsReadAsTheCommandLineAndTheFileWriteIt) {
    const zeb::OptionSpec* spec = zeb::fileSetting("control");
    ASSERT_NE(spec, nullptr) << "zeb.conf takes control";
    EXPECT_STREQ(spec->name, "--control");
    const struct {
        const char* value;
        StartControl control;  // unset: refused
    } cases[] = {
        {"auto", StartControl::automatic},    {"keyboard", StartControl::keyboard},
        {"joystick", StartControl::joystick}, {"", StartControl::unset},
        {"Keyboard", StartControl::unset},    {"mouse", StartControl::unset},
        {"keyboard ", StartControl::unset},
    };
    for (const char* shown : {"--control", "control"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(shown) + " '" + c.value + "'");
            zeb::HostOptions host;
            std::string problem;
            const bool ok = zeb::setHostOption(host, *spec, shown, c.value, problem);
            EXPECT_EQ(ok, c.control != StartControl::unset);
            EXPECT_EQ(host.control, c.control);
            if (!ok) {
                EXPECT_EQ(problem, std::string("bad value '") + c.value + "' for " + shown +
                                       " (auto, keyboard or joystick)");
            }
        }
    }
}

// zeb.conf's control counts unless the command line gave --control; the
// last line of it counts, as for every setting.
TEST_F(PlayerSettings, TheFilesControlYieldsToTheCommandLine) {
    const struct {
        const char* text;
        std::vector<zeb::Opt> given;
        StartControl control;
    } cases[] = {
        {"# mine\ncontrol = keyboard\n", {}, StartControl::keyboard},
        {"Control=Joystick\n", {}, StartControl::unset},  // a bad value is skipped
        {"control = joystick\ncontrol = auto\n", {}, StartControl::automatic},
        {"control = keyboard\n", {zeb::Opt::control}, StartControl::unset},
        {"volume = 5\n", {}, StartControl::unset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::filesystem::create_directories(dir + "/zeb");
        writeFile(conf, c.text);
        zeb::HostOptions host;
        zeb::readPlayerSettings(host, c.given);
        EXPECT_EQ(host.control, c.control);
        EXPECT_EQ(host.settingsFile, conf);
    }
}

// C in the menu rewrites the control line in place, or adds one, and keeps
// every other line; with no file yet, the file is the commented template
// and the line, in a folder made for the player alone.
TEST_F(PlayerSettings, TheControlChosenInTheMenuIsRemembered) {
    zeb::rememberControl(conf, true);
    const std::string made = readFile(conf);
    EXPECT_EQ(made.rfind("# Zeb's settings", 0), 0u) << made;
    const std::string line = "\ncontrol = keyboard\n";
    EXPECT_EQ(made.substr(made.size() - line.size()), line) << made;
    EXPECT_EQ(std::filesystem::status(dir + "/zeb").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);

    writeFile(conf, "# mine\nvolume = 5\ncontrol = auto   # as it comes\nscale = 2\n");
    zeb::rememberControl(conf, false);
    EXPECT_EQ(readFile(conf), "# mine\nvolume = 5\ncontrol = joystick\nscale = 2\n");
    zeb::rememberControl(conf, true);
    EXPECT_EQ(readFile(conf), "# mine\nvolume = 5\ncontrol = keyboard\nscale = 2\n");

    zeb::HostOptions host;
    zeb::readPlayerSettings(host, {});
    EXPECT_EQ(host.control, StartControl::keyboard) << "the next start takes it";
}

}  // namespace
