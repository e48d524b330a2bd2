// libFuzzer target: pen command strings on the graphics surface, compared
// with the same figure drawn move by move with drawLine. The bytes are
// mapped onto well-formed strings of the language (a letter other than the
// nine commands, or a count standing where a command is due, is a caller
// error the game never commits), and the pen starts somewhere within a
// screen's width of the picture, so that every figure is one the surface
// can meet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "machine/draw_commands.h"
#include "machine/surface.h"

namespace {

using namespace zeb;

void require(bool ok) {
    if (!ok) std::abort();
}

// Letters of both cases, digits and the two separators; digits are
// weighted so that counts of one to several digits come often.
constexpr char alphabet[] = "UDLREFGHCudlrefghc0123456789012345678901234567890123456789 ;";
constexpr std::size_t alphabetSize = sizeof alphabet - 1;

// Longer strings only repeat what short ones show, and keep the pen within
// reach of the int arithmetic of a real figure.
constexpr std::size_t longestInput = 4096;

bool isSeparator(char c) { return c == ' ' || c == ';'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The language as written down: one letter, separators, an optional count
// (1 when there is none, the surface's cap of 100000 on longer numbers).
void drawByHand(Surface& s, const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const char letter = upper(text[at++]);
        if (isSeparator(letter)) continue;
        std::size_t look = at;
        while (look < text.size() && isSeparator(text[look])) ++look;
        long count = 1;
        if (look < text.size() && isDigit(text[look])) {
            count = 0;
            for (at = look; at < text.size() && isDigit(text[at]); ++at) {
                count = count * 10 + (text[at] - '0');
                if (count > 100000) count = 100000;
            }
        }
        if (letter == 'C') {
            if (count <= 3) s.drawColour = static_cast<int>(count);
            continue;
        }
        int dx = 0, dy = 0;
        switch (letter) {
            case 'U': dy = -1; break;
            case 'D': dy = 1; break;
            case 'L': dx = -1; break;
            case 'R': dx = 1; break;
            case 'E':
                dx = 1;
                dy = -1;
                break;
            case 'F':
                dx = 1;
                dy = 1;
                break;
            case 'G':
                dx = -1;
                dy = 1;
                break;
            case 'H':
                dx = -1;
                dy = -1;
                break;
            default: std::abort();  // not a letter of the alphabet above
        }
        const int n = static_cast<int>(count);
        drawLine(s, s.lastPointX, s.lastPointY, s.lastPointX + n * dx, s.lastPointY + n * dy,
                 s.drawColour);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3 || size > longestInput) return 0;
    static Surface fuzzed, reference;
    setScreenMode(fuzzed, ScreenMode::graphicsMode);
    setScreenMode(reference, ScreenMode::graphicsMode);

    // The pen starts from -320 to 639 across and -200 to 399 down.
    const int x = data[0] * 960 / 256 - 320;
    const int y = data[1] * 600 / 256 - 200;
    const int colour = data[2] % 4;
    // A count may follow a letter, after separators or not, and ends at the
    // first character that is no digit; a digit anywhere else is left out.
    enum { commandDue, countMayFollow, inCount } where = commandDue;
    std::string text;
    for (std::size_t i = 3; i < size; ++i) {
        const char c = alphabet[data[i] % alphabetSize];
        if (isDigit(c)) {
            if (where == commandDue) continue;
            where = inCount;
        } else if (isSeparator(c)) {
            if (where == inCount) where = commandDue;
        } else {
            where = countMayFollow;
        }
        text += c;
    }

    setPixel(fuzzed, x, y, colour);
    setPixel(reference, x, y, colour);
    drawCommands(fuzzed, text);
    drawByHand(reference, text);
    require(fuzzed.pixels == reference.pixels);
    require(fuzzed.lastPointX == reference.lastPointX && fuzzed.lastPointY == reference.lastPointY);
    require(fuzzed.drawColour == reference.drawColour);
    for (std::uint8_t p : fuzzed.pixels) require(p <= 3);
    return 0;
}
