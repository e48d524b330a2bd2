// What a host tells and offers the player around the game, the same in a
// window and in a page: the notices it shows over the picture, the hint for
// the screen the game is on with the device the player has in hand, the
// host's own menu, and the PC keys a gamepad types where the game waits for
// keys it cannot otherwise get (the title, the level prompt, the name
// entry). Plain data and procedures: the host draws the words, reads its
// devices and pushes the keys; nothing here touches the game but those keys,
// which go through the keyboard queue and are recorded like typed ones.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine/input.h"

namespace zeb {

// The device in the player's hand: the one used last.
enum class Device { keyboard, pad };

// The screens the host helps on, from the name the machine's view gives
// them ("title", "levelPrompt", ...); every other screen is `other`.
enum class HelpScreen { other, instructions, title, menu, levelPrompt, room, nameEntry };
HelpScreen helpScreenNamed(const char* name);

// ---- notices ----

// How long a notice stays, on real time: long enough to read twice.
constexpr std::int64_t noticeNs = 4000000000LL;
// A notice of something the player wrote wrong stays longer.
constexpr std::int64_t settingNoticeNs = 8000000000LL;

std::string pausedNotice(Device d);
std::string shotSavedNotice(const std::string& name);
std::string noFreeShotNameNotice();
std::string shotFailedNotice(const std::string& name, const std::string& why);
std::string noSoundNotice();
std::string noStickNotice();
std::string scaleReducedNotice(int asked, int used);
std::string soundNotice(bool on, int volume);
// What the host typed for a pad, by the keys' script names: "Typed 3".
std::string typedNotice(const KeyPress* keys, int count);

// A line of zeb.conf that was skipped, and why, in the words standard
// error gives.
struct SkippedSetting {
    int line = 0;
    std::string what;
};
// The notices for the skipped lines: one each for the first two, then one
// for the rest together.
std::vector<std::string> skippedSettingNotices(const std::vector<SkippedSetting>& skipped);

// A notice's text in lines of at most `width` characters, broken at blanks
// (a word longer than a line is cut); at least one line.
std::vector<std::string> wrapText(const std::string& text, int width);

// ---- the pad's typing ----

// A gamepad's buttons in SDL's (and the browser's standard) layout, named
// by the face of an Xbox pad.
enum class PadButton { a, b, x, y, back, start, up, down, left, right, other };

// What a pad is showing at the level prompt and the name entry: the digit
// and the letter the player picks before typing them.
struct PadPicker {
    int digit = 1;   // 1-5
    int letter = 0;  // into nameLetters
};
// The characters the name entry's picker goes through.
extern const char nameLetters[];
// How many there are.
int nameLetterCount();

struct PadAction {
    enum class Kind {
        none,      // the press is the game's (its joystick) or means nothing here
        type,      // the host types `keys`
        picked,    // the picker changed: the hint shows the new digit or letter
        openMenu,  // the host's menu
    };
    Kind kind = Kind::none;
    KeyPress keys[2];
    int count = 0;
    // The press was the host's: the game must not see the button held
    // until it is let go (A is also the joystick's button).
    bool takesButton = false;
};

// What a press of `b` does on screen `s`. The picker keeps its digit and
// letter; the host resets it when a new level prompt or name entry begins.
PadAction padPress(PadPicker& picker, HelpScreen s, PadButton b);

// ---- the hint for the screen ----

struct HelpSituation {
    HelpScreen screen = HelpScreen::other;
    Device device = Device::keyboard;
    bool scripted = false;      // a replay: the player types nothing
    bool missingStick = false;  // joystick control and nothing to play with
    std::string playerNote;     // the game's lasting word ("high scores will not ...")
    PadPicker picker;
};

// The notices that last while the game is on this screen, top first.
std::vector<std::string> screenHints(const HelpSituation& s);

// Where the notices go on a screen: a band of the picture, its edges as
// shares of the picture's height from its top, where they hide nothing the
// player needs there (the title's name, the menu's box, the prompt, the
// name being typed). The stack of notices starts at the band's top edge,
// or ends at its bottom edge and grows up; more than the band holds run
// on over the picture. A room has its name in the top row, which a notice
// may cover for a while.
struct NoticeBand {
    double top = 0.0;
    double bottom = 1.0;
    bool fromBottom = false;
    bool operator==(const NoticeBand&) const = default;
};
NoticeBand noticeBand(HelpScreen s);

// ---- the host's menu ----

enum class MenuItem { resume, controls, sound, volume, fullscreen, control, leave };
extern const MenuItem hostMenuItems[7];
constexpr int hostMenuItemCount = 7;

// What the menu shows of the host and the game.
struct HostMenuView {
    bool soundOn = true;
    int volume = 100;  // 0-100
    bool fullscreen = false;
    bool keyboardControl = false;
    HelpScreen screen = HelpScreen::other;
    bool scripted = false;
};

struct HostMenu {
    int selected = 0;  // into hostMenuItems
    bool showingControls = false;
};

// What the player does in the menu, by keyboard or pad.
enum class MenuMove { up, down, left, right, choose, close };
// A pad's buttons in the menu; false for a button that does nothing there.
bool menuMoveOfPad(PadButton b, MenuMove& move);

enum class MenuDeed {
    none,
    resume,  // close the menu, the game goes on
    leave,   // end the program as Esc in the main menu does
    toggleSound,
    volumeDown,
    volumeUp,
    toggleFullscreen,
    typeControlKey,  // type C: the game's menu switches the control
    tellWhereToSwitch,
};
// One move in the menu: the selection moves, or the selected item acts.
MenuDeed menuMove(HostMenu& menu, MenuMove move, const HostMenuView& view);
// The steps of the menu's volume.
constexpr int volumeStep = 10;

// The menu's lines: its heading, the items and how to use it. `selected`
// is set to the line of the selected item (-1 on the controls page).
std::vector<std::string> hostMenuLines(const HostMenu& menu, const HostMenuView& view,
                                       Device device, int& selected);
// The text of one item.
std::string menuItemText(MenuItem item, const HostMenuView& view);
// Where to switch control when the host cannot type C for the player.
std::string switchControlNotice(const HostMenuView& view);

}  // namespace zeb
