#include "host/player_help.h"

#include <cstring>
#include <initializer_list>

#include "machine/script_names.h"

namespace zeb {

namespace {

// The hints are short: at the smallest window a line holds 37 characters.
constexpr const char* settingsWords = "settings";

KeyPress pcKey(char c) {
    KeyPress k;
    k.bytes[0] = c;
    k.length = 1;
    return k;
}

PadAction typing(std::initializer_list<char> keys, bool takesButton) {
    PadAction a;
    a.kind = PadAction::Kind::type;
    for (const char c : keys) a.keys[a.count++] = pcKey(c);
    a.takesButton = takesButton;
    return a;
}

PadAction picked() {
    PadAction a;
    a.kind = PadAction::Kind::picked;
    return a;
}

PadAction openMenu() {
    PadAction a;
    a.kind = PadAction::Kind::openMenu;
    return a;
}

// Up goes forward, down back, round at both ends.
int stepRound(int value, int by, int count) { return ((value + by) % count + count) % count; }

std::string letterShown(int letter) {
    const char c = nameLetters[letter];
    return c == ' ' ? std::string("(space)") : std::string(1, c);
}

std::string capitalised(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
    return s;
}

}  // namespace

HelpScreen helpScreenNamed(const char* name) {
    if (name == nullptr) return HelpScreen::other;
    struct Named {
        const char* name;
        HelpScreen screen;
    };
    static const Named names[] = {
        {"instructions", HelpScreen::instructions},
        {"title", HelpScreen::title},
        {"menu", HelpScreen::menu},
        {"levelPrompt", HelpScreen::levelPrompt},
        {"room", HelpScreen::room},
        {"nameEntry", HelpScreen::nameEntry},
    };
    for (const Named& n : names) {
        if (std::strcmp(n.name, name) == 0) return n.screen;
    }
    return HelpScreen::other;
}

// ---- notices ----

std::string pausedNotice(Device d) {
    return d == Device::pad ? "Paused: any button goes on" : "Paused: any key or a click goes on";
}

std::string shotSavedNotice(const std::string& name) { return "Picture saved: " + name; }

std::string noFreeShotNameNotice() { return "No free name for a picture: up to zeb9999 taken"; }

std::string shotFailedNotice(const std::string& name, const std::string& why) {
    return "Could not save " + name + ": " + why;
}

std::string noSoundNotice() { return "No sound device: the game plays silent"; }

std::string noStickNotice() { return "No joystick: press C for the keyboard"; }

std::string scaleReducedNotice(int asked, int used) {
    return "Scale " + std::to_string(asked) + " does not fit the desktop: the window is at scale " +
           std::to_string(used);
}

std::string soundNotice(bool on, int volume) {
    if (!on) return "Sound off";
    return "Sound on, volume " + std::to_string(volume) + "%";
}

std::string typedNotice(const KeyPress* keys, int count) {
    std::string text = "Typed";
    for (int i = 0; i < count; ++i) {
        char name[16];
        keyName(keys[i].bytes, keys[i].length, name, sizeof name);
        text += ' ';
        text += name;
    }
    return text;
}

std::vector<std::string> skippedSettingNotices(const std::vector<SkippedSetting>& skipped) {
    constexpr std::size_t shownOneByOne = 2;
    std::vector<std::string> notices;
    for (std::size_t i = 0; i < skipped.size() && i < shownOneByOne; ++i)
        notices.push_back("zeb.conf line " + std::to_string(skipped[i].line) +
                          " skipped: " + skipped[i].what);
    if (skipped.size() > shownOneByOne) {
        const std::size_t rest = skipped.size() - shownOneByOne;
        notices.push_back("and " + std::to_string(rest) + " more line" + (rest > 1 ? "s" : "") +
                          " of zeb.conf skipped");
    }
    return notices;
}

std::vector<std::string> wrapText(const std::string& text, int width) {
    std::vector<std::string> lines;
    if (width < 1) width = 1;
    const std::size_t w = static_cast<std::size_t>(width);
    std::size_t at = 0;
    while (text.size() - at > w) {
        std::size_t cut = text.rfind(' ', at + w);
        if (cut == std::string::npos || cut <= at) {
            lines.push_back(text.substr(at, w));  // no blank to break at
            at += w;
            continue;
        }
        std::size_t end = cut;
        while (end > at && text[end - 1] == ' ') --end;  // a run of blanks goes with the break
        lines.push_back(text.substr(at, end - at));
        at = cut + 1;
        while (at < text.size() && text[at] == ' ') ++at;
    }
    lines.push_back(text.substr(at));
    return lines;
}

// ---- the pad's typing ----

// Capitals first, as the old arcades offered them, then what a name may
// hold besides; the comma and the double quote are never taken by the game.
const char nameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789.-!?";

int nameLetterCount() { return static_cast<int>(sizeof nameLetters - 1); }

PadAction padPress(PadPicker& picker, HelpScreen s, PadButton b) {
    // Start is the name entry's Enter; everywhere else it and Back open the
    // host's menu, which a pad player has no other way to.
    if (b == PadButton::back) return openMenu();
    if (b == PadButton::start && s != HelpScreen::nameEntry) return openMenu();
    const bool direction =
        b == PadButton::up || b == PadButton::down || b == PadButton::left || b == PadButton::right;
    switch (s) {
        case HelpScreen::instructions:
        case HelpScreen::title:
            // The title hands its first key to the menu, where any key that is
            // no command stays in the typed code and costs the first game
            // room 4's bonus. The sound switch pressed twice leaves
            // everything as it was: the menu waits, its lines reprinted as
            // they stood. The stick's directions are left alone, so a
            // stick off centre passes nothing.
            if (direction) return {};
            return typing({'S', 'S'}, b == PadButton::a);
        case HelpScreen::menu:
            // A is the joystick's button, which plays here by itself.
            if (b == PadButton::y) return typing({'V'}, false);
            return {};
        case HelpScreen::levelPrompt:
            if (b == PadButton::up) picker.digit = stepRound(picker.digit - 1, 1, 5) + 1;
            else if (b == PadButton::down) picker.digit = stepRound(picker.digit - 1, -1, 5) + 1;
            else if (b == PadButton::a || b == PadButton::right)
                return typing({static_cast<char>('0' + picker.digit)}, b == PadButton::a);
            else return {};
            return picked();
        case HelpScreen::nameEntry:
            if (b == PadButton::up) {
                picker.letter = stepRound(picker.letter, 1, nameLetterCount());
                return picked();
            }
            if (b == PadButton::down) {
                picker.letter = stepRound(picker.letter, -1, nameLetterCount());
                return picked();
            }
            if (b == PadButton::a || b == PadButton::right)
                return typing({nameLetters[picker.letter]}, b == PadButton::a);
            if (b == PadButton::b || b == PadButton::left) return typing({'\b'}, false);
            if (b == PadButton::start) return typing({'\r'}, false);
            return {};
        case HelpScreen::room:
        case HelpScreen::other: return {};
    }
    return {};
}

// ---- the hint for the screen ----

std::vector<std::string> screenHints(const HelpSituation& s) {
    std::vector<std::string> hints;
    // A replay is watched: nothing the player types reaches the game.
    if (s.scripted) return hints;
    const bool pad = s.device == Device::pad;
    const std::string menuKey = std::string(pad ? "Start: " : "F1: ") + settingsWords;
    switch (s.screen) {
        case HelpScreen::instructions:
        case HelpScreen::title:
            hints.push_back(std::string(pad ? "Any button" : "Any key") + " goes on   " + menuKey);
            break;
        case HelpScreen::menu:
            if (pad) hints.push_back("A: play   Y: scores   " + menuKey);
            break;
        case HelpScreen::levelPrompt:
            if (pad)
                hints.push_back("Level " + std::to_string(s.picker.digit) +
                                "   Up/Down: change   A: play");
            else hints.push_back("Type the level: 1 to 5");
            break;
        case HelpScreen::nameEntry:
            if (pad)
                hints.push_back("Letter " + letterShown(s.picker.letter) +
                                "   Up/Down: change   A: type   B: back   Start: done");
            else hints.push_back("Type your name: Enter ends it, Backspace takes back");
            if (!s.playerNote.empty()) hints.push_back(capitalised(s.playerNote));
            break;
        case HelpScreen::room:
        case HelpScreen::other: break;
    }
    // The switch is in the main menu, under the title too.
    if (s.missingStick && (s.screen == HelpScreen::title || s.screen == HelpScreen::menu))
        hints.push_back(noStickNotice());
    return hints;
}

NoticeBand noticeBand(HelpScreen s) {
    switch (s) {
        // Below the title's floor (row 121 of 200), above the menu's box
        // (146); more go up over the scene, never down over the menu.
        case HelpScreen::title:
        case HelpScreen::menu: return {122.0 / 200.0, 146.0 / 200.0, true};
        // Below "Level (1-5)?" on text row 12, above the line of row 23.
        case HelpScreen::levelPrompt: return {100.0 / 200.0, 176.0 / 200.0, false};
        // Below the name on text row 15.
        case HelpScreen::nameEntry: return {122.0 / 200.0, 1.0, false};
        // The instructions page leaves its last two rows of 25 empty.
        case HelpScreen::instructions: return {23.0 / 25.0, 1.0, true};
        case HelpScreen::room:
        case HelpScreen::other: return {};
    }
    return {};
}

// ---- the host's menu ----

const MenuItem hostMenuItems[7] = {MenuItem::resume, MenuItem::controls,   MenuItem::sound,
                                   MenuItem::volume, MenuItem::fullscreen, MenuItem::control,
                                   MenuItem::leave};

bool menuMoveOfPad(PadButton b, MenuMove& move) {
    switch (b) {
        case PadButton::up: move = MenuMove::up; return true;
        case PadButton::down: move = MenuMove::down; return true;
        case PadButton::left: move = MenuMove::left; return true;
        case PadButton::right: move = MenuMove::right; return true;
        case PadButton::a: move = MenuMove::choose; return true;
        case PadButton::b:
        case PadButton::start:
        case PadButton::back: move = MenuMove::close; return true;
        default: return false;
    }
}

MenuDeed menuMove(HostMenu& menu, MenuMove move, const HostMenuView& view) {
    if (menu.showingControls) {
        // Any move leaves the page of keys for the menu.
        menu.showingControls = false;
        return MenuDeed::none;
    }
    const MenuItem item = hostMenuItems[menu.selected];
    switch (move) {
        case MenuMove::up: menu.selected = stepRound(menu.selected, -1, hostMenuItemCount); break;
        case MenuMove::down: menu.selected = stepRound(menu.selected, 1, hostMenuItemCount); break;
        case MenuMove::close: return MenuDeed::resume;
        case MenuMove::left:
        case MenuMove::right:
            if (item == MenuItem::volume)
                return move == MenuMove::left ? MenuDeed::volumeDown : MenuDeed::volumeUp;
            if (item == MenuItem::sound) return MenuDeed::toggleSound;
            if (item == MenuItem::fullscreen) return MenuDeed::toggleFullscreen;
            break;
        case MenuMove::choose:
            switch (item) {
                case MenuItem::resume: return MenuDeed::resume;
                case MenuItem::controls: menu.showingControls = true; return MenuDeed::none;
                case MenuItem::sound: return MenuDeed::toggleSound;
                case MenuItem::volume: return MenuDeed::volumeUp;
                case MenuItem::fullscreen: return MenuDeed::toggleFullscreen;
                case MenuItem::control:
                    // The game switches its control in its main menu alone,
                    // and a replay's keys are the recording's.
                    if (view.screen == HelpScreen::menu && !view.scripted)
                        return MenuDeed::typeControlKey;
                    return MenuDeed::tellWhereToSwitch;
                case MenuItem::leave: return MenuDeed::leave;
            }
            break;
    }
    return MenuDeed::none;
}

std::string menuItemText(MenuItem item, const HostMenuView& view) {
    switch (item) {
        case MenuItem::resume: return "Resume";
        case MenuItem::controls: return "Keys and controls";
        case MenuItem::sound: return std::string("Sound: ") + (view.soundOn ? "on" : "off");
        case MenuItem::volume: return "Volume: " + std::to_string(view.volume) + "%  < >";
        case MenuItem::fullscreen:
            return std::string("Fullscreen: ") + (view.fullscreen ? "on" : "off");
        case MenuItem::control:
            return std::string("Control: ") + (view.keyboardControl ? "keyboard" : "joystick");
        case MenuItem::leave: return "Leave the game";
    }
    return "";
}

std::string switchControlNotice(const HostMenuView& view) {
    if (view.scripted) return "A replay plays: its control is the recording's";
    return "The control switches in the main menu (C)";
}

std::vector<std::string> hostMenuLines(const HostMenu& menu, const HostMenuView& view,
                                       Device device, int& selected) {
    std::vector<std::string> lines;
    selected = -1;
    if (menu.showingControls) {
        // Short lines: at the smallest window they fit without breaking.
        lines = {
            "Keyboard",
            "  Arrows: walk, climb",
            "  End, PgDn: one step",
            "  Space: jump",
            "  Pause, Ctrl+NumLock: pause",
            "  F1 (Esc in a room): this menu",
            "  F11: fullscreen  F12: picture",
            "Gamepad",
            "  Stick, D-pad: walk, climb",
            "  A: jump  Start, Back: this menu",
            "  Title: any button",
            "  Menu: A plays, Y high scores",
            "  Level: Up/Down, then A",
            "  Name: Up/Down, A types,",
            "    B takes back, Start ends",
            "",
            device == Device::pad ? "Any button: back" : "Any key: back",
        };
        return lines;
    }
    lines.push_back("Zeb: settings and keys");
    lines.push_back("");
    for (int i = 0; i < hostMenuItemCount; ++i) {
        if (i == menu.selected) selected = static_cast<int>(lines.size());
        lines.push_back((i == menu.selected ? "> " : "  ") + menuItemText(hostMenuItems[i], view));
    }
    lines.push_back("");
    lines.push_back(device == Device::pad ? "Up/Down: choose   A: do   B: back"
                                          : "Up/Down: choose   Enter: do   Esc: back");
    return lines;
}

}  // namespace zeb
