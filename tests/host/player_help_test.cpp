// What the host tells and offers the player: the hints for each screen and
// device, the keys a gamepad types, the host's menu, and the shaping of
// notices into lines.
#include "host/player_help.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "machine/script_names.h"

namespace {

using zeb::Device;
using zeb::HelpScreen;
using zeb::MenuDeed;
using zeb::MenuMove;
using zeb::PadAction;
using zeb::PadButton;

PadButton buttonNamed(const std::string& name) {
    struct Named {
        const char* name;
        PadButton button;
    };
    static const Named names[] = {
        {"A", PadButton::a},         {"B", PadButton::b},       {"X", PadButton::x},
        {"Y", PadButton::y},         {"Back", PadButton::back}, {"Start", PadButton::start},
        {"Up", PadButton::up},       {"Down", PadButton::down}, {"Left", PadButton::left},
        {"Right", PadButton::right}, {"L1", PadButton::other},
    };
    for (const Named& n : names)
        if (name == n.name) return n.button;
    ADD_FAILURE() << "no button " << name;
    return PadButton::other;
}

// What a row of presses on one screen comes to, in script names: each key
// typed ("3", "Backspace"), "menu" for the host's menu, with "!" after a
// key typed by a press of A that the game must not see held.
std::string pressAll(HelpScreen screen, const std::string& presses) {
    zeb::PadPicker picker;
    std::istringstream in(presses);
    std::string out;
    for (std::string b; in >> b;) {
        const PadAction a = zeb::padPress(picker, screen, buttonNamed(b));
        if (a.kind == PadAction::Kind::openMenu) out += " menu";
        for (int i = 0; i < a.count; ++i) {
            char name[16];
            zeb::keyName(a.keys[i].bytes, a.keys[i].length, name, sizeof name);
            out += std::string(" ") + name;
        }
        if (a.takesButton) out += "!";
        // Only typing takes the button, and only A's.
        if (a.takesButton) {
            EXPECT_EQ(buttonNamed(b), PadButton::a) << presses;
        }
        if (a.kind != PadAction::Kind::type) {
            EXPECT_EQ(a.count, 0) << presses;
        }
    }
    return out.empty() ? out : out.substr(1);
}

// A player with only a pad: any button passes the title (the sound switch
// twice: the menu waits with everything as it was), A plays in the menu by
// itself and Y views the scores, Up and Down pick the level and the letters
// round at both ends, A or Right types them, B or Left takes a letter
// back and Start ends the name. Start and Back open the host's menu
// everywhere but in the name entry, where Start is Enter.
TEST(PadTyping, WhatEachScreenTypes) {
    const struct {
        HelpScreen screen;
        const char* presses;
        const char* typed;
    } cases[] = {
        {HelpScreen::instructions, "B", "S S"},
        {HelpScreen::title, "A", "S S!"},
        {HelpScreen::title, "X L1", "S S S S"},
        {HelpScreen::title, "Up Down Left Right", ""},  // a stick off centre passes nothing
        {HelpScreen::title, "Start Back", "menu menu"},
        {HelpScreen::menu, "A B X Up Right", ""},  // the joystick's button and stick
        {HelpScreen::menu, "Y", "V"},
        {HelpScreen::menu, "Start", "menu"},
        {HelpScreen::levelPrompt, "A", "1!"},
        {HelpScreen::levelPrompt, "Up Up A", "3!"},
        {HelpScreen::levelPrompt, "Down A", "5!"},
        {HelpScreen::levelPrompt, "Up Up Up Up Up Right", "1"},
        {HelpScreen::levelPrompt, "Up Down Down B X Y Left", ""},
        {HelpScreen::levelPrompt, "Back Start", "menu menu"},
        {HelpScreen::nameEntry, "A A", "A! A!"},
        {HelpScreen::nameEntry, "Up Up A Down Right", "C! B"},
        {HelpScreen::nameEntry, "Down A", "?!"},
        {HelpScreen::nameEntry, "B Left", "Backspace Backspace"},
        {HelpScreen::nameEntry, "Start", "Enter"},
        {HelpScreen::nameEntry, "Back", "menu"},
        {HelpScreen::room, "A B X Y Up Left L1", ""},
        {HelpScreen::room, "Start Back", "menu menu"},
        {HelpScreen::other, "A Y", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pressAll(c.screen, c.presses), c.typed)
            << "screen " << static_cast<int>(c.screen) << ": " << c.presses;
}

// Every letter the picker offers is one the name entry takes and HS.DAT
// keeps (never the comma or the double quote the game refuses), and Up
// goes through them all once before coming back to A; the 27th is the blank.
TEST(PadTyping, TheNamePickerOffersEveryLetterOnceAndNoneTheGameRefuses) {
    const int count = zeb::nameLetterCount();
    ASSERT_EQ(count, static_cast<int>(std::strlen(zeb::nameLetters)));
    zeb::PadPicker picker;
    std::string seen;
    for (int i = 0; i < count; ++i) {
        const PadAction a = zeb::padPress(picker, HelpScreen::nameEntry, PadButton::right);
        ASSERT_EQ(a.count, 1);
        seen += a.keys[0].bytes[0];
        zeb::padPress(picker, HelpScreen::nameEntry, PadButton::up);
    }
    EXPECT_EQ(seen, zeb::nameLetters);
    EXPECT_EQ(picker.letter, 0) << "round to A";
    EXPECT_EQ(seen.substr(0, 27), "ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
    for (const char c : seen) {
        EXPECT_TRUE(c >= 32 && c <= 126) << static_cast<int>(c);
        EXPECT_NE(c, ',');
        EXPECT_NE(c, '"');
    }
}

zeb::HelpSituation situation(HelpScreen screen, Device device) {
    zeb::HelpSituation s;
    s.screen = screen;
    s.device = device;
    return s;
}

// The hint for each screen with the device in hand, word for word: what
// to press where the game shows little, the pickers' digit and letter, the
// way to the host's menu, and the missing stick where C can be pressed.
TEST(ScreenHints, WhatEachScreenSaysForEachDevice) {
    zeb::HelpSituation picked = situation(HelpScreen::levelPrompt, Device::pad);
    picked.picker.digit = 4;
    zeb::HelpSituation letter = situation(HelpScreen::nameEntry, Device::pad);
    letter.picker.letter = 26;
    zeb::HelpSituation noStick = situation(HelpScreen::menu, Device::keyboard);
    noStick.missingStick = true;
    zeb::HelpSituation noStickTitle = situation(HelpScreen::title, Device::keyboard);
    noStickTitle.missingStick = true;
    zeb::HelpSituation noStickInRoom = situation(HelpScreen::room, Device::keyboard);
    noStickInRoom.missingStick = true;
    zeb::HelpSituation notKept = situation(HelpScreen::nameEntry, Device::keyboard);
    notKept.playerNote = "high scores will not be kept (cannot write HS.DAT: Read-only)";
    zeb::HelpSituation replay = situation(HelpScreen::levelPrompt, Device::keyboard);
    replay.scripted = true;
    replay.missingStick = true;

    const std::string noStickWords = "No joystick: press C for the keyboard";
    const struct {
        const char* name;
        zeb::HelpSituation s;
        std::vector<std::string> hints;
    } cases[] = {
        {"instructions, keyboard",
         situation(HelpScreen::instructions, Device::keyboard),
         {"Any key goes on   F1: settings"}},
        {"instructions, pad",
         situation(HelpScreen::instructions, Device::pad),
         {"Any button goes on   Start: settings"}},
        {"title, keyboard",
         situation(HelpScreen::title, Device::keyboard),
         {"Any key goes on   F1: settings"}},
        {"title, pad",
         situation(HelpScreen::title, Device::pad),
         {"Any button goes on   Start: settings"}},
        {"menu, keyboard: the menu says it all", situation(HelpScreen::menu, Device::keyboard), {}},
        {"menu, pad",
         situation(HelpScreen::menu, Device::pad),
         {"A: play   Y: scores   Start: settings"}},
        {"level prompt, keyboard",
         situation(HelpScreen::levelPrompt, Device::keyboard),
         {"Type the level: 1 to 5"}},
        {"level prompt, pad", picked, {"Level 4   Up/Down: change   A: play"}},
        {"name entry, keyboard",
         situation(HelpScreen::nameEntry, Device::keyboard),
         {"Type your name: Enter ends it, Backspace takes back"}},
        {"name entry, pad, the blank picked",
         letter,
         {"Letter (space)   Up/Down: change   A: type   B: back   Start: done"}},
        {"name entry while scores are not kept",
         notKept,
         {"Type your name: Enter ends it, Backspace takes back",
          "High scores will not be kept (cannot write HS.DAT: Read-only)"}},
        {"no stick in the menu", noStick, {noStickWords}},
        {"no stick on the title", noStickTitle, {"Any key goes on   F1: settings", noStickWords}},
        {"no stick in a room: the switch is not there", noStickInRoom, {}},
        {"a room", situation(HelpScreen::room, Device::pad), {}},
        {"a replay is watched, never typed into", replay, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(zeb::screenHints(c.s), c.hints) << c.name;
        // Where the band is narrow (the title's, between the floor and the
        // menu's box), a hint holds on one line of the smallest window.
        if (c.s.screen == HelpScreen::nameEntry) continue;
        for (const std::string& hint : c.hints) EXPECT_LE(hint.size(), 37u) << hint;
    }
}

// The game's screens by the names the machine's view gives them.
TEST(ScreenHints, ScreensByTheirNames) {
    const struct {
        const char* name;
        HelpScreen screen;
    } cases[] = {
        {"instructions", HelpScreen::instructions},
        {"title", HelpScreen::title},
        {"menu", HelpScreen::menu},
        {"levelPrompt", HelpScreen::levelPrompt},
        {"room", HelpScreen::room},
        {"nameEntry", HelpScreen::nameEntry},
        {"highScores", HelpScreen::other},
        {"halftime", HelpScreen::other},
        {"startUp", HelpScreen::other},
        {"Menu", HelpScreen::other},
        {nullptr, HelpScreen::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zeb::helpScreenNamed(c.name), c.screen) << (c.name ? c.name : "(none)");
}

// Moves in the host's menu from a fresh one: what they select and what the
// item chosen does. The control is switched by typing C only in the game's
// main menu and never in a replay.
TEST(HostMenu, MovesAndWhatTheyDo) {
    zeb::HostMenuView inMenu;
    inMenu.screen = HelpScreen::menu;
    zeb::HostMenuView inRoom;
    inRoom.screen = HelpScreen::room;
    zeb::HostMenuView replay = inMenu;
    replay.scripted = true;
    const struct {
        const char* name;
        std::vector<MenuMove> moves;
        zeb::HostMenuView view;
        MenuDeed last;
        int selected;
    } cases[] = {
        {"choose resumes", {MenuMove::choose}, inRoom, MenuDeed::resume, 0},
        {"back resumes", {MenuMove::down, MenuMove::close}, inRoom, MenuDeed::resume, 1},
        {"up from the top is leave", {MenuMove::up, MenuMove::choose}, inRoom, MenuDeed::leave, 6},
        {"down from the bottom is resume",
         {MenuMove::up, MenuMove::down, MenuMove::choose},
         inRoom,
         MenuDeed::resume,
         0},
        {"the keys page, then any move back",
         {MenuMove::down, MenuMove::choose, MenuMove::choose},
         inRoom,
         MenuDeed::none,
         1},
        {"sound by choosing",
         {MenuMove::down, MenuMove::down, MenuMove::choose},
         inRoom,
         MenuDeed::toggleSound,
         2},
        {"sound by a side",
         {MenuMove::down, MenuMove::down, MenuMove::left},
         inRoom,
         MenuDeed::toggleSound,
         2},
        {"volume down",
         {MenuMove::up, MenuMove::up, MenuMove::up, MenuMove::up, MenuMove::left},
         inRoom,
         MenuDeed::volumeDown,
         3},
        {"volume up",
         {MenuMove::down, MenuMove::down, MenuMove::down, MenuMove::right},
         inRoom,
         MenuDeed::volumeUp,
         3},
        {"fullscreen",
         {MenuMove::up, MenuMove::up, MenuMove::up, MenuMove::right},
         inRoom,
         MenuDeed::toggleFullscreen,
         4},
        {"a side on resume does nothing", {MenuMove::right}, inRoom, MenuDeed::none, 0},
        {"control in the main menu types C",
         {MenuMove::up, MenuMove::up, MenuMove::choose},
         inMenu,
         MenuDeed::typeControlKey,
         5},
        {"control in a room says where",
         {MenuMove::up, MenuMove::up, MenuMove::choose},
         inRoom,
         MenuDeed::tellWhereToSwitch,
         5},
        {"control in a replay says whose",
         {MenuMove::up, MenuMove::up, MenuMove::choose},
         replay,
         MenuDeed::tellWhereToSwitch,
         5},
    };
    for (const auto& c : cases) {
        zeb::HostMenu menu;
        MenuDeed deed = MenuDeed::none;
        for (const MenuMove m : c.moves) deed = zeb::menuMove(menu, m, c.view);
        EXPECT_EQ(deed, c.last) << c.name;
        EXPECT_EQ(menu.selected, c.selected) << c.name;
        EXPECT_FALSE(menu.showingControls) << c.name;
    }
    EXPECT_EQ(zeb::switchControlNotice(inRoom), "The control switches in the main menu (C)");
    EXPECT_EQ(zeb::switchControlNotice(replay), "A replay plays: its control is the recording's");
}

// The menu as shown: its items with the state of each, the chosen one
// marked (and named as the line to light), and how to use it with the
// device in hand; the keys page names the keys of both devices.
TEST(HostMenu, ItsLines) {
    zeb::HostMenuView view;
    view.soundOn = false;
    view.volume = 70;
    view.fullscreen = true;
    view.keyboardControl = true;
    zeb::HostMenu menu;
    menu.selected = 3;
    int selected = 0;
    const std::vector<std::string> lines = zeb::hostMenuLines(menu, view, Device::pad, selected);
    const std::vector<std::string> want = {
        "Zeb: settings and keys",
        "",
        "  Resume",
        "  Keys and controls",
        "  Sound: off",
        "> Volume: 70%  < >",
        "  Fullscreen: on",
        "  Control: keyboard",
        "  Leave the game",
        "",
        "Up/Down: choose   A: do   B: back",
    };
    EXPECT_EQ(lines, want);
    EXPECT_EQ(selected, 5);
    zeb::hostMenuLines(menu, view, Device::keyboard, selected);
    EXPECT_EQ(zeb::hostMenuLines(menu, view, Device::keyboard, selected).back(),
              "Up/Down: choose   Enter: do   Esc: back");

    menu.showingControls = true;
    const std::vector<std::string> keys =
        zeb::hostMenuLines(menu, view, Device::keyboard, selected);
    EXPECT_EQ(selected, -1);
    EXPECT_EQ(keys.front(), "Keyboard");
    EXPECT_EQ(keys.back(), "Any key: back");
    std::string all;
    for (const std::string& l : keys) {
        all += l + "\n";
        // The smallest window holds 37 characters across without breaking a line.
        EXPECT_LE(l.size(), 37u) << l;
    }
    for (const char* said : {"Gamepad", "F1", "F11", "F12", "Start, Back", "Y high scores"})
        EXPECT_NE(all.find(said), std::string::npos) << said;
}

// Notices are broken at blanks into lines of the width the window holds;
// a run of blanks goes with the break, and a word too long is cut.
TEST(Notices, WrappedToTheWidth) {
    const struct {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"Sound off", 20, {"Sound off"}},
        {"Sound off", 9, {"Sound off"}},
        {"Sound off", 8, {"Sound", "off"}},
        {"A: play    Y: high scores", 10, {"A: play", "Y: high", "scores"}},
        {"zeb0001.png", 4, {"zeb0", "001.", "png"}},
        {"", 10, {""}},
        {"  indented line", 40, {"  indented line"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zeb::wrapText(c.text, c.width), c.lines) << c.text << " in " << c.width;
}

// Skipped lines of zeb.conf: the first two are named, the rest counted.
TEST(Notices, SkippedSettingsAreNamedThenCounted) {
    const std::vector<zeb::SkippedSetting> skipped = {
        {4, "not a setting (NAME = VALUE)"},
        {7, "no key is called 'Nope'"},
        {9, "bad value '101' for volume (a whole number from 0 to 100)"},
        {10, "unknown setting 'speed'"},
    };
    EXPECT_EQ(zeb::skippedSettingNotices({}), std::vector<std::string>{});
    EXPECT_EQ(zeb::skippedSettingNotices({skipped[0]}),
              std::vector<std::string>{"zeb.conf line 4 skipped: not a setting (NAME = VALUE)"});
    EXPECT_EQ(zeb::skippedSettingNotices({skipped[0], skipped[1], skipped[2]}),
              (std::vector<std::string>{"zeb.conf line 4 skipped: not a setting (NAME = VALUE)",
                                        "zeb.conf line 7 skipped: no key is called 'Nope'",
                                        "and 1 more line of zeb.conf skipped"}));
    EXPECT_EQ(zeb::skippedSettingNotices(skipped).back(), "and 2 more lines of zeb.conf skipped");
}

// The words of the notices that carry a value.
TEST(Notices, TheirWords) {
    zeb::KeyPress keys[2];
    keys[0].bytes[0] = 'S';
    keys[0].length = 1;
    keys[1] = keys[0];
    EXPECT_EQ(zeb::typedNotice(keys, 2), "Typed S S");
    keys[0].bytes[0] = '\r';
    EXPECT_EQ(zeb::typedNotice(keys, 1), "Typed Enter");
    EXPECT_EQ(zeb::scaleReducedNotice(6, 3),
              "Scale 6 does not fit the desktop: the window is at scale 3");
    EXPECT_EQ(zeb::pausedNotice(Device::keyboard), "Paused: any key or a click goes on");
    EXPECT_EQ(zeb::pausedNotice(Device::pad), "Paused: any button goes on");
    EXPECT_EQ(zeb::shotSavedNotice("zeb0001.png"), "Picture saved: zeb0001.png");
}

}  // namespace
