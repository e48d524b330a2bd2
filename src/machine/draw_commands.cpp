// The pen language of the sprite pictures, the spare-man icon and the
// ladders. Each move is a drawLine from the pen, so a figure comes out pixel
// for pixel as the same lines drawn directly, clamped at the screen's edges
// while the pen itself keeps its true, unclamped place.
#include "machine/draw_commands.h"

#include "machine/diagnostics.h"

namespace zeb {

namespace {

struct Move {
    char letter;
    int dx, dy;
};

constexpr Move moves[] = {
    {'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
    {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1},
};

// Counts beyond this are cut, keeping the pen arithmetic far from overflow;
// the game's counts have one or two digits.
constexpr int largestCount = 100000;

bool isSeparator(char c) { return c == ' ' || c == ';'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void drawCommands(Surface& s, std::string_view commands) {
    if (s.mode != ScreenMode::graphicsMode) {
        callerError("drawCommands(\"%.*s\"): pixel operation on the 80-column text page",
                    static_cast<int>(commands.size()), commands.data());
    }
    std::size_t at = 0;
    while (at < commands.size()) {
        const std::size_t position = at + 1;  // counted from 1 in the message
        char letter = commands[at++];
        if (isSeparator(letter)) continue;
        if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');

        // The count may stand after separators; a letter or the end means 1.
        std::size_t look = at;
        while (look < commands.size() && isSeparator(commands[look])) ++look;
        int count = 1;
        if (look < commands.size() && isDigit(commands[look])) {
            count = 0;
            for (at = look; at < commands.size() && isDigit(commands[at]); ++at) {
                count = count * 10 + (commands[at] - '0');
                if (count > largestCount) count = largestCount;
            }
        }

        if (letter == 'C') {
            // A colour of 4 or more leaves the drawing colour as it was.
            if (count <= 3) s.drawColour = count;
            continue;
        }
        const Move* move = nullptr;
        for (const Move& m : moves) {
            if (m.letter == letter) move = &m;
        }
        if (move == nullptr) {
            callerError("drawCommands(\"%.*s\"): unknown command '%c' at character %zu",
                        static_cast<int>(commands.size()), commands.data(), letter, position);
        }
        const int x0 = s.lastPointX, y0 = s.lastPointY;
        drawLine(s, x0, y0, x0 + count * move->dx, y0 + count * move->dy, s.drawColour);
    }
}

}  // namespace zeb
