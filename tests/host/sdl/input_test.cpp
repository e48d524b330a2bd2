// Gamepads and joysticks as the SDL host reads them, with SDL's virtual
// joysticks standing in for the player's devices: plugged in while the game
// runs, read on the PC stick's 0-255 scale, pulled out, and known by a
// mapping from a gamecontrollerdb.txt.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/sdl/parts.h"
#include "machine/machine.h"
#include "support/run_zeb.h"

namespace {

using zeb::Machine;

class SdlInput : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the virtual devices of the test, none of the machine's own.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        machine = std::make_unique<Machine>();
    }
    void TearDown() override {
        zeb::closeInput(input);
        SDL_Quit();
    }

    // Hands what SDL saw (devices plugged in or out) to the host, as its
    // event pump does, then samples the stick.
    void pump() {
        SDL_JoystickUpdate();
        SDL_Event e;
        while (SDL_PollEvent(&e) != 0) zeb::inputHandleEvent(input, *machine, e);
        zeb::inputSampleStick(input, *machine);
    }

    // What the game would read of the stick now.
    void expectStick(int x, int y, bool button, const char* why = "") {
        EXPECT_EQ(machine->input.liveX, x) << why;
        EXPECT_EQ(machine->input.liveY, y) << why;
        EXPECT_EQ(machine->input.liveButton, button) << why;
    }

    std::unique_ptr<Machine> machine;
    zeb::SdlInput* input = nullptr;
};

// A virtual device: a plain joystick with two axes and one button, or a
// gamepad with SDL's standard layout.
int plugIn(bool gamepad) {
    SDL_VirtualJoystickDesc d;
    SDL_zero(d);
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = gamepad ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    d.naxes = gamepad ? SDL_CONTROLLER_AXIS_MAX : 2;
    d.nbuttons = gamepad ? SDL_CONTROLLER_BUTTON_MAX : 1;
    d.name = gamepad ? "test pad" : "test stick";
    return SDL_JoystickAttachVirtualEx(&d);
}

SDL_Joystick* handle(int index) {
    SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    return j != nullptr ? j : SDL_JoystickOpen(index);
}

// A stick plugged in after the game started is taken up at once; full
// travel reads 0 and 255, the button is the fire button; pulled out, the
// stick keeps its last position and the button is let go.
TEST_F(SdlInput, AStickPluggedInWhilePlayingIsReadAndLetGoWhenPulledOut) {
    input = zeb::openInput();
    pump();
    EXPECT_EQ(machine->input.liveX, 0) << "nothing read before a stick is there";

    const int index = plugIn(false);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = handle(index);
    ASSERT_NE(j, nullptr);
    SDL_JoystickSetVirtualAxis(j, 0, 32767);
    SDL_JoystickSetVirtualAxis(j, 1, -32768);
    SDL_JoystickSetVirtualButton(j, 0, 1);
    pump();
    expectStick(255, 0, true);

    SDL_JoystickSetVirtualAxis(j, 0, 0);
    SDL_JoystickSetVirtualAxis(j, 1, 0);
    pump();
    expectStick(70, 70, true, "centred");

    SDL_JoystickSetVirtualAxis(j, 0, 32767);
    pump();
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(machine->input.liveX, 255) << "the last position stays";
    EXPECT_FALSE(machine->input.liveButton);
}

// Whether a stick is plugged in when the game starts decides --control
// auto (sdlStickPlugged): a stick or pad there before the host opens is
// taken up at once, and none is seen where none is.
TEST_F(SdlInput, AStickPluggedInBeforeTheStartIsThereFromTheStart) {
    for (const bool gamepad : {false, true}) {
        SCOPED_TRACE(gamepad ? "a gamepad" : "a joystick");
        input = zeb::openInput();
        EXPECT_FALSE(zeb::inputStickOpen(input)) << "none plugged in";
        zeb::closeInput(input);
        const int index = plugIn(gamepad);
        ASSERT_GE(index, 0) << SDL_GetError();
        input = zeb::openInput();
        EXPECT_TRUE(zeb::inputStickOpen(input));
        zeb::closeInput(input);
        input = nullptr;
        SDL_JoystickDetachVirtual(index);
    }
}

// A gamepad is read through SDL's game controller layout: the left stick,
// the D-pad pushing the stick all the way, and A as the fire button.
TEST_F(SdlInput, AGamepadsLeftStickDpadAndButtonA) {
    const int index = plugIn(true);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index));
    input = zeb::openInput();  // already there at the start
    SDL_Joystick* j = handle(index);
    ASSERT_NE(j, nullptr);

    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    expectStick(0, 255, true);

    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 0);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
    pump();
    expectStick(255, 0, false, "the D-pad pushes the stick all the way");
    SDL_JoystickDetachVirtual(index);
}

// What a line says after the device's GUID.
constexpr const char* swapped = ",Swapped stick,a:b0,leftx:a1,lefty:a0,platform:";
constexpr const char* straight = ",Straight stick,a:b0,leftx:a0,lefty:a1,platform:";

struct MappingCase {
    const char* name;
    const char* inCurrentDirectory;  // gamecontrollerdb.txt there, or none
    const char* named;               // a file named by the environment, or none
};

void PrintTo(const MappingCase& c, std::ostream* os) { *os << c.name; }

class SdlMappings : public SdlInput, public ::testing::WithParamInterface<MappingCase> {};

// A device SDL does not know becomes a gamepad by a line of a
// gamecontrollerdb.txt; the line that counts here swaps its two axes, so
// pushing the second axis moves the stick across. The file the environment
// names is the player's own and wins over the one in the directory.
TEST_P(SdlMappings, AMappingFileMakesAnUnknownStickAGamepad) {
    const int index = plugIn(false);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_FALSE(SDL_IsGameController(index));
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
    // As the community's lines name a device: without the check sum of its
    // name that SDL keeps in the third and fourth bytes.
    for (int i = 4; i < 8; ++i) guid[i] = '0';

    const std::string dir = zebtest::makeTempDir();
    const auto line = [&](const char* tail) {
        return std::string("# a pad of the player's own\n") + guid + tail + SDL_GetPlatform() +
               ",\n";
    };
    const MappingCase& c = GetParam();
    if (c.inCurrentDirectory != nullptr)
        zebtest::writeFile(dir + "/gamecontrollerdb.txt", line(c.inCurrentDirectory));
    if (c.named != nullptr) {
        zebtest::writeFile(dir + "/pads.txt", line(c.named));
        setenv("SDL_GAMECONTROLLERCONFIG_FILE", (dir + "/pads.txt").c_str(), 1);
    }
    char* before = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    zeb::inputLoadMappings();
    unsetenv("SDL_GAMECONTROLLERCONFIG_FILE");
    ASSERT_EQ(chdir(before), 0);
    std::free(before);

    EXPECT_TRUE(SDL_IsGameController(index));
    input = zeb::openInput();
    SDL_Joystick* j = handle(index);
    ASSERT_NE(j, nullptr);
    SDL_JoystickSetVirtualAxis(j, 1, 32767);
    SDL_JoystickSetVirtualButton(j, 0, 1);
    pump();
    expectStick(255, 70, true, "the mapping's leftx is the second axis");
    SDL_JoystickDetachVirtual(index);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SdlMappings,
    ::testing::Values(MappingCase{"inTheCurrentDirectory", swapped, nullptr},
                      MappingCase{"namedByTheEnvironment", nullptr, swapped},
                      MappingCase{"theNamedOneWinsOverTheDirectorys", straight, swapped}),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

}  // namespace
