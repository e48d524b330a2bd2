// A player with only a gamepad, through the real SDL host in this process:
// the window opens on a virtual X server, one of SDL's virtual gamepads is
// plugged in, and the machine's clock is moved on in real time as the game's
// waits move it, so the host takes its events and reads the pad as it does
// in play. The game itself stands in as the screen its view names; what the
// pad typed is read back from the keyboard queue, as the game would read it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/sdl/host.h"
#include "machine/machine.h"
#include "support/run_zeb.h"
#include "support/virtual_display.h"

namespace {

using zeb::Machine;

class PadAlone : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ready()) << display.why;
        setenv("DISPLAY", display.display.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Only the test's virtual pad, none of the machine's own devices.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        machine = std::make_unique<Machine>();
        machine->view.screen = &screen;
        machine->view.controlMode = &controlMode;
        zeb::HostOptions options;
        options.scale = 1;
        std::string why;
        ASSERT_TRUE(zeb::openSdlHost(*machine, options, why)) << why;
        opened = true;

        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "test pad";
        const int index = SDL_JoystickAttachVirtualEx(&d);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        wait(100);  // the host takes the pad up
    }
    void TearDown() override {
        if (pad != nullptr) SDL_JoystickClose(pad);
        if (opened) zeb::closeSdlHost(*machine);
        unsetenv("DISPLAY");
    }

    // The game waits `ms` counts: the clock moves on in real time.
    void wait(int ms) { zeb::waitUntil(*machine, machine->clockUs + ms * zeb::usPerCount); }

    // A press of a pad's button, held a while and let go: long enough that
    // the host looks at the pad while it is held even on a busy machine.
    void press(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(pad, b, 1);
        wait(held);
        SDL_JoystickSetVirtualButton(pad, b, 0);
        wait(held);
    }
    static constexpr int held = 150;

    void onScreen(const char* name) {
        screen = name;
        wait(held);  // the host sees the new screen
    }

    // Every key the game would read now, by script names.
    std::vector<std::string> keysTyped() {
        std::vector<std::string> keys;
        for (std::string k = zeb::readKey(*machine); !k.empty(); k = zeb::readKey(*machine)) {
            if (k == "\r") keys.push_back("Enter");
            else if (k == "\b") keys.push_back("Backspace");
            else keys.push_back(k);
        }
        return keys;
    }

    const zebtest::VirtualDisplay display;
    std::unique_ptr<Machine> machine;
    const char* screen = "title";
    float controlMode = 0;  // joystick, as the game starts
    bool opened = false;
    SDL_Joystick* pad = nullptr;
};

// Up and Down pick the level shown, A types it.
TEST_F(PadAlone, PicksALevel) {
    onScreen("levelPrompt");
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(keysTyped(), std::vector<std::string>{}) << "picking types nothing";
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(keysTyped(), std::vector<std::string>{"3"});
    // The next prompt starts again at 1.
    onScreen("room");
    onScreen("levelPrompt");
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(keysTyped(), std::vector<std::string>{"5"});
}

// The name entry's letter picker: Up and Down change the letter, A or
// Right types it, B takes one back, Start ends the name.
TEST_F(PadAlone, EntersAName) {
    onScreen("nameEntry");
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_B);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(keysTyped(), (std::vector<std::string>{"C", "B", "B", "Backspace", "Enter"}));
}

// The left stick pushed up picks as the D-pad does, and held it goes on
// picking; let go and pushed again, it picks once more.
TEST_F(PadAlone, TheStickPicksAndRepeatsWhenHeld) {
    onScreen("nameEntry");
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, -32768);
    wait(800);  // one press, then a repeat every 150 ms after 400 ms
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
    wait(60);
    press(SDL_CONTROLLER_BUTTON_A);
    const std::vector<std::string> keys = keysTyped();
    ASSERT_EQ(keys.size(), 1u);
    // A, then three or four more steps for the 800 ms held: D or E on a
    // quiet machine. A busy one stretches or squeezes the real time the
    // stick was held, but it stepped once and repeated at least once.
    ASSERT_EQ(keys[0].size(), 1u);
    EXPECT_TRUE(keys[0][0] >= 'C' && keys[0][0] <= 'H') << keys[0];
}

// Any button passes the title; the A that did is not seen as the
// joystick's button until it is let go, or the menu that follows would
// start a game at once. In the menu, A is the game's own button.
TEST_F(PadAlone, PassesTheTitleWithoutPressingPlay) {
    onScreen("title");
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    wait(held);
    EXPECT_EQ(keysTyped(), (std::vector<std::string>{"S", "S"}));
    screen = "menu";
    wait(held);
    EXPECT_FALSE(machine->input.liveButton) << "the host's press, still held";
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    wait(held);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    wait(held);
    EXPECT_TRUE(machine->input.liveButton) << "pressed again in the menu: play";
    EXPECT_EQ(keysTyped(), std::vector<std::string>{});
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
    press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(keysTyped(), std::vector<std::string>{"V"});
}

// A replay's keys are the recording's: the pad types nothing into it.
TEST_F(PadAlone, TypesNothingIntoAReplay) {
    machine->input.scripted = true;
    onScreen("levelPrompt");
    press(SDL_CONTROLLER_BUTTON_A);
    onScreen("nameEntry");
    press(SDL_CONTROLLER_BUTTON_A);
    press(SDL_CONTROLLER_BUTTON_START);
    machine->input.scripted = false;
    EXPECT_EQ(keysTyped(), std::vector<std::string>{});
}

// What the pad types at the title leaves the game as it was: the sound
// switch twice shows the menu over the frozen title exactly as any other
// key does, with the sound on and nothing held in the typed code that
// would cost the first game room 4's bonus.
TEST(PadAtTheTitle, TheSoundSwitchTwiceLeavesTheGameAsItWas) {
    const zebtest::ZebRun pad = zebtest::runZeb("0 key S\n0 key S\n", {"--stop-at", "3000"});
    const zebtest::ZebRun key = zebtest::runZeb("0 key x\n", {"--stop-at", "3000"});
    ASSERT_EQ(pad.status, 0) << pad.errors;
    ASSERT_EQ(key.status, 0) << key.errors;
    EXPECT_EQ(pad.text("screen"), "menu");
    EXPECT_EQ(pad.number("soundOn"), 1);
    EXPECT_EQ(pad.text("typedCode"), "");
    EXPECT_EQ(key.text("typedCode"), "x");
    EXPECT_EQ(pad.pixels.size(), 64000u);
    EXPECT_TRUE(pad.pixels == key.pixels) << "the same picture";
    for (const std::string& dir : {pad.dir, key.dir}) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

}  // namespace
