// Writes the manual page zeb.6 from the program's own option and key
// tables, so the page always tells what --help tells. Run at build time:
//   zeb_gen_man OUTPUT
#include <cstdio>
#include <string>
#include <string_view>

#include "program/options_table.h"

namespace {

using namespace zeb;

// Text as roff reads it: backslashes doubled, hyphens as minus signs (so
// options can be copied from the page), a line never starting with a dot.
std::string roff(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

void writePage(std::FILE* f) {
    std::fprintf(f, ".\\\" Written by zeb_gen_man from the program's option table; do not edit.\n");
    std::fprintf(f, ".TH ZEB 6 \"\" \"zeb %s\" \"Games\"\n", programVersion);
    std::fprintf(f, ".SH NAME\nzeb \\- %s\n", roff(programSummary).c_str());
    std::fprintf(f, ".SH SYNOPSIS\n.B zeb\n[\\fIOPTION\\fR]...\n");

    std::fprintf(f, ".SH DESCRIPTION\n%s\n", roff(programDescription).c_str());
    std::fprintf(f,
                 ".PP\nTimes on the command line and in input scripts are in counts "
                 "of the game clock: one count is a millisecond at the normal pace.\n");
    std::fprintf(f,
                 ".PP\nA run can be recorded and replayed exactly: play with "
                 "\\fB\\-\\-record\\fR \\fIFILE\\fR, and the same game is shown again by "
                 "\\fB\\-\\-script\\fR \\fIFILE\\fR, in a window or with "
                 "\\fB\\-\\-headless\\fR, at any \\fB\\-\\-speed\\fR.\n");

    std::fprintf(f, ".SH OPTIONS\n");
    for (const OptionSpec& o : optionTable) {
        std::fprintf(f, ".TP\n\\fB%s\\fR", roff(o.name).c_str());
        if (o.shortName != nullptr) std::fprintf(f, ", \\fB%s\\fR", roff(o.shortName).c_str());
        if (o.argument != nullptr) std::fprintf(f, " \\fI%s\\fR", roff(o.argument).c_str());
        std::fprintf(f, "\n%s.\n", roff(o.help).c_str());
    }

    std::fprintf(f, ".SH KEYS\n");
    std::string_view where;
    for (const KeySpec& k : keyTable) {
        if (where != k.where) {
            where = k.where;
            std::string heading(where);
            heading[0] = static_cast<char>(heading[0] - 'a' + 'A');
            std::fprintf(f, ".SS %s\n", roff(heading).c_str());
        }
        std::fprintf(f, ".TP\n.B %s\n%s.\n", roff(k.keys).c_str(), roff(k.meaning).c_str());
    }
    std::fprintf(f, ".SS Joystick\n%s\n", roff(joystickHelp).c_str());

    std::fprintf(f, ".SH FILES\n");
    std::fprintf(f,
                 ".TP\n.I HS.DAT\nThe five best scores, in the player's folder: the "
                 "directory the game is started from, or the one \\fB\\-\\-data\\-dir\\fR "
                 "names. The desktop menu's entry starts the game with "
                 "\\fB\\-\\-user\\-data\\fR, which keeps it in "
                 "\\fI$XDG_DATA_HOME/zeb\\fR (\\fI~/.local/share/zeb\\fR when that is not "
                 "set). It is created with a default table when missing, and replaced in "
                 "one step when a new score is entered, so a crash or a full disk never "
                 "loses the table; a link stays a link, a read-only file is never replaced, "
                 "and a damaged one is first copied to \\fIHS.DAT.damaged\\fR.\n");
    std::fprintf(f,
                 ".TP\n.IR zebNNNN.png \", \" zebNNNN\\-4x3.png\nScreenshots saved with "
                 "F12, in the player's folder.\n");
    std::fprintf(f,
                 ".TP\n.I ~/.config/zeb/zeb.conf\nThe settings of this machine "
                 "(\\fI$XDG_CONFIG_HOME/zeb/zeb.conf\\fR when that is set): lines "
                 "\\fIname\\fR = \\fIvalue\\fR with the names and values of the options "
                 "scale, fullscreen (yes or no), aspect, volume and vsync, which an option on "
                 "the command line overrides, and key bindings \\fBkey\\fR \\fINAME\\fR = "
                 "\\fIPCKEY\\fR, which make the key SDL calls NAME (W, Keypad 8, Right Ctrl) "
                 "act as the PC key PCKEY of the input scripts (Up, Space, ...); the game and "
                 "recordings see the PC key. A # at the start of a line or after a blank "
                 "starts a comment. The game writes the file only when fullscreen is "
                 "toggled with F11 or Alt+Enter. A line that cannot be read is named on "
                 "standard error and skipped.\n");
    std::fprintf(f,
                 ".TP\n.I gamecontrollerdb.txt\nGamepad mappings in the SDL community's "
                 "format, read in layers, the nearer winning where two name the same pad: "
                 "\\fI/usr/share/sdl\\-gamecontrollerdb/gamecontrollerdb.txt\\fR, then the "
                 "file beside the program, then the one in the current directory, then the "
                 "file \\fB$SDL_GAMECONTROLLERCONFIG_FILE\\fR names.\n");

    std::fprintf(f, ".SH EXIT STATUS\n%s\n", roff(exitStatusHelp).c_str());
    std::fprintf(f,
                 ".SH EXAMPLES\n.TP\n.B zeb \\-\\-record game.txt\nPlay, and keep every "
                 "key and stick movement in game.txt.\n");
    std::fprintf(f,
                 ".TP\n.B zeb \\-\\-script game.txt \\-\\-speed 200\nWatch that game again "
                 "at twice the pace.\n");
    std::fprintf(f,
                 ".TP\n.B zeb \\-\\-headless \\-\\-script game.txt \\-\\-stop\\-at 60000 "
                 "\\-\\-screenshot s.png\nSave the picture one minute into the game, "
                 "without a window.\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zeb_gen_man OUTPUT\n");
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (f == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    writePage(f);
    if (std::fclose(f) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
