// The text side of the display: the cursor, printed strings and numbers,
// formatted printing and the PC character set. On the graphics screen a
// character owns its whole 8x8 cell, so printing a blank erases platforms.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/diagnostics.h"
#include "machine/surface.h"

namespace zeb {

// Built from console-data's fonts at build time (cmake/embed_font.cmake),
// in code page 437 order.
extern const std::uint8_t pcGlyphs8x8[256 * 8];
extern const std::uint8_t pcGlyphs8x16[256 * 16];

namespace {

constexpr int scrollLastRow = 24;  // rows 1-24 scroll; row 25 stays put

// Graphics mode gives 40 columns (320 pixels / 8), text mode 80, so wrapping, `locate` and
// `printText` all follow the current mode.
int pageWidth(const Surface& s) {
    return s.mode == ScreenMode::graphicsMode ? screenWidth / 8 : textColumns80;
}

// Widens the dirty band to the union of what it held and `top`..`bottom`, so several small writes
// between presents leave one span of pixel rows for the host to upload.
void markRows(Surface& s, int top, int bottom) {
    ++s.version;
    if (top < s.dirtyTop) s.dirtyTop = top;
    if (bottom > s.dirtyBottom) s.dirtyBottom = bottom;
}

// Rows 2-24 move up one text row and row 24 becomes blank.
void scrollUp(Surface& s) {
    // A text row is 8 × 320 = 2560 pixel bytes, and the source and destination overlap, hence
    // `memmove`. Rows 2-24 (pixel rows 8-191) move up, and pixel rows 184-191 are cleared. Pixel
    // rows 192-199 (row 25) are never touched.
    if (s.mode == ScreenMode::graphicsMode) {
        constexpr int rowPixels = 8 * screenWidth;
        std::uint8_t* p = s.pixels.data();
        std::memmove(p, p + rowPixels, (scrollLastRow - 1) * rowPixels);
        std::memset(p + (scrollLastRow - 1) * rowPixels, 0, rowPixels);
        markRows(s, 0, 8 * scrollLastRow - 1);
    } else {
        // The same move on the 80-byte text rows. Only `version` changes here, since the dirty
        // rows describe only the graphics picture.
        std::uint8_t* t = s.text.data();
        std::memmove(t, t + textColumns80, (scrollLastRow - 1) * textColumns80);
        std::memset(t + (scrollLastRow - 1) * textColumns80, 0, textColumns80);
        ++s.version;
    }
}

// Once the cursor is on row 24 or below, each new row scrolls and leaves it on row 24. A cursor
// that `locate` put on row 25 therefore comes back to row 24 after a scroll.
void nextRow(Surface& s) {
    s.cursorColumn = 1;
    if (s.cursorRow >= scrollLastRow) {
        scrollUp(s);
        s.cursorRow = scrollLastRow;
    } else {
        ++s.cursorRow;
    }
}

// Writes at the cursor cell, whose row and column `locate` checks and the wrap at the end keeps
// within the page.
void putCharacter(Surface& s, std::uint8_t code) {
    const int row = s.cursorRow - 1;
    const int column = s.cursorColumn - 1;
    if (s.mode == ScreenMode::graphicsMode) {
        const std::uint8_t* glyph = glyph8x8(code);
        std::uint8_t* cell = s.pixels.data() + 8 * row * screenWidth + 8 * column;
        for (int y = 0; y < 8; ++y, cell += screenWidth) {
            for (int x = 0; x < 8; ++x) {
                // Bit 7 is the leftmost pixel. Set bits become colour 3 and clear bits colour 0
                // whatever `drawColour` is, so the whole 8x8 cell is overwritten.
                cell[x] = ((glyph[y] >> (7 - x)) & 1) ? 3 : 0;
            }
        }
        markRows(s, 8 * row, 8 * row + 7);
    } else {
        s.text[row * textColumns80 + column] = code;
        ++s.version;
    }
    // Moving past column 40 (graphics) or 80 (text) goes to column 1 of the next row, which may
    // scroll.
    if (++s.cursorColumn > pageWidth(s)) nextRow(s);
}

void putCharacters(Surface& s, std::string_view text) {
    for (char c : text) putCharacter(s, static_cast<std::uint8_t>(c));
}

// The items as an error line shows them: strings quoted, numbers plain.
void describeItems(std::initializer_list<PrintItem> items, char* out, std::size_t size) {
    std::size_t used = 0;
    out[0] = 0;
    for (const PrintItem& item : items) {
        if (used + 1 >= size) break;
        int n = item.isNumber
                    ? std::snprintf(out + used, size - used, "%s%g", used ? ", " : "",
                                    static_cast<double>(item.number))
                    : std::snprintf(out + used, size - used, "%s\"%.*s\"", used ? ", " : "",
                                    static_cast<int>(item.text.size()), item.text.data());
        if (n < 0) break;
        // `snprintf` returns the length it wanted, not what it wrote. Clamping to `size - 1` keeps
        // `used` on the terminating zero when an item is cut short, and the check at the top of
        // the loop then stops.
        used = std::min(size - 1, used + static_cast<std::size_t>(n));
    }
}

// A "#" field: the number rounded to a whole value, right-aligned, or in
// full behind "%" when it does not fit.
void putNumberField(Surface& s, float number, int width) {
    // `std::round` takes halves away from zero. -0.4 rounds to -0.0, which the next line turns
    // into +0 so "%.0f" prints "0".
    double whole = std::round(static_cast<double>(number));
    if (whole == 0) whole = 0;  // no "-0"
    char digits[64];
    const int length = std::snprintf(digits, sizeof digits, "%.0f", whole);
    // For example, 7 in a width-3 field prints "  7". 1234 in width 3 prints "%1234", which is
    // wider than the field.
    if (length > width) {
        putCharacter(s, '%');
    } else {
        for (int i = length; i < width; ++i) putCharacter(s, ' ');
    }
    putCharacters(s, std::string_view(digits, static_cast<std::size_t>(length)));
}

// A "\  \" field: the string left-aligned in exactly `width` columns.
void putStringField(Surface& s, std::string_view text, int width) {
    for (int i = 0; i < width; ++i) {
        putCharacter(s, i < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[i])
                                                          : std::uint8_t{' '});
    }
}

// Where a field starts at `at`: its kind ('#' or '\') and width, else 0.
char fieldAt(std::string_view format, std::size_t at, int& width) {
    if (format[at] == '#') {
        std::size_t end = at;
        while (end < format.size() && format[end] == '#') ++end;
        width = static_cast<int>(end - at);
        return '#';
    }
    if (format[at] == '\\') {
        std::size_t end = at + 1;
        while (end < format.size() && format[end] == ' ') ++end;
        if (end < format.size() && format[end] == '\\') {
            width = static_cast<int>(end - at + 1);
            return '\\';
        }
    }
    return 0;
}

}  // namespace

std::size_t formatNumber(float value, char* out, std::size_t capacity) {
    char text[32];
    std::size_t length = 0;
    auto put = [&](char c) { text[length++] = c; };

    // NaN prints as zero, and infinities are clamped to the largest float, so the exponent always
    // fits in two digits.
    double a = std::fabs(static_cast<double>(value));
    if (std::isnan(a)) a = 0;
    if (a > 3.4028234663852886e38) a = 3.4028234663852886e38;
    // Sign place: a blank for positive numbers, zero and -0.
    put(value < 0 && a != 0 ? '-' : ' ');
    if (a == 0) {
        put('0');
    } else {
        // Seven significant digits, as single precision prints them.
        char scientific[32];
        // The "%.6e" text is d.dddddde±XX. The digits sit at offsets 0 and 2-7, and `atoi` reads
        // the signed exponent from offset 9, for example "+08" gives 8.
        std::snprintf(scientific, sizeof scientific, "%.6e", a);
        char digits[8];
        digits[0] = scientific[0];
        std::memcpy(digits + 1, scientific + 2, 6);
        const int exponent = std::atoi(scientific + 9);
        int count = 7;
        while (count > 1 && digits[count - 1] == '0') --count;

        // Exponent 0-6 prints as a whole part with missing digits as zeros: 250 has exponent 2 and
        // count 2, giving "250". 1.5 gives "1.5".
        if (exponent >= 0 && exponent < 7) {
            for (int i = 0; i <= exponent; ++i) put(i < count ? digits[i] : '0');
            if (count > exponent + 1) {
                put('.');
                for (int i = exponent + 1; i < count; ++i) put(digits[i]);
            }
        } else if (exponent < 0 && -exponent - 1 + count <= 7) {
            put('.');  // no leading "0"
            for (int i = 0; i < -exponent - 1; ++i) put('0');
            for (int i = 0; i < count; ++i) put(digits[i]);
        } else {
            // Otherwise scientific: 123456789 gives "1.234568E+08".
            put(digits[0]);
            if (count > 1) {
                put('.');
                for (int i = 1; i < count; ++i) put(digits[i]);
            }
            put('E');
            put(exponent < 0 ? '-' : '+');
            const int magnitude = exponent < 0 ? -exponent : exponent;
            put(static_cast<char>('0' + magnitude / 10));
            put(static_cast<char>('0' + magnitude % 10));
        }
    }
    put(' ');

    if (length > capacity) {
        callerError("formatNumber(%g): needs %zu bytes, room for %zu", static_cast<double>(value),
                    length, capacity);
    }
    std::memcpy(out, text, length);
    // The terminating zero is added only when room remains. Callers rely on the returned length,
    // which never counts it.
    if (length < capacity) out[length] = 0;
    return length;
}

void locate(Surface& s, int row, int col, int cursorVisible) {
    if (row != 0 && (row < 1 || row > textRows)) {
        callerError("locate(%d, %d, %d): row outside 1-%d", row, col, cursorVisible, textRows);
    }
    if (col != 0 && (col < 1 || col > pageWidth(s))) {
        callerError("locate(%d, %d, %d): column outside 1-%d", row, col, cursorVisible,
                    pageWidth(s));
    }
    if (cursorVisible < -1 || cursorVisible > 1) {
        callerError("locate(%d, %d, %d): cursor switch other than 0 or 1", row, col, cursorVisible);
    }
    if (row != 0) s.cursorRow = row;
    if (col != 0) s.cursorColumn = col;
    if (cursorVisible != -1) s.cursorVisible = cursorVisible == 1;
    // Only the text page shows the cursor.
    if (s.mode == ScreenMode::textMode80) ++s.version;
}

int cursorColumn(const Surface& s) { return s.cursorColumn; }

void printText(Surface& s, std::initializer_list<PrintItem> items, Ending ending) {
    for (const PrintItem& item : items) {
        char number[32];
        std::string_view text = item.text;
        if (item.isNumber) {
            text = std::string_view(number, formatNumber(item.number, number, sizeof number));
        }
        // An item that does not fit on the rest of the row starts a new row.
        const int columnsLeft = pageWidth(s) - s.cursorColumn + 1;
        // With 40 columns and the cursor at column 35, six columns are left, so " 250 " stays on
        // this row. An item longer than a whole row still prints from column 1 and wraps character
        // by character.
        if (static_cast<int>(text.size()) > columnsLeft && s.cursorColumn != 1) nextRow(s);
        putCharacters(s, text);
    }
    // A semicolon ending leaves the cursor just after the last item.
    if (ending == Ending::newline) nextRow(s);
}

void printUsing(Surface& s, std::string_view format, std::initializer_list<PrintItem> items,
                Ending ending) {
    bool formatHasField = false;
    for (std::size_t at = 0; at < format.size(); ++at) {
        int width = 0;
        if (fieldAt(format, at, width)) {
            formatHasField = true;
            break;
        }
    }
    // With no items, a format without fields is printed once as literal text.
    if (!formatHasField && items.size() != 0) {
        char described[160];
        describeItems(items, described, sizeof described);
        callerError("printUsing(\"%.*s\", %s): the format has no field",
                    static_cast<int>(format.size()), format.data(), described);
    }

    // Fields take the items in turn; the format starts again while items
    // remain, and printing stops at the first field left without an item.
    const PrintItem* next = items.begin();
    std::size_t at = 0;
    while (true) {
        if (at == format.size()) {
            // The `!formatHasField` test stops a field-less format from being restarted forever.
            if (next == items.end() || !formatHasField) break;
            at = 0;
        }
        int width = 0;
        const char kind = fieldAt(format, at, width);
        if (kind == 0) {
            putCharacter(s, static_cast<std::uint8_t>(format[at]));
            ++at;
            continue;
        }
        // Format "## pts" with items 12 and 34 prints "12 pts34 pts". "Score: ##" with no items
        // prints "Score: " and stops.
        if (next == items.end()) break;
        if ((kind == '#') != next->isNumber) {
            char described[160];
            describeItems(items, described, sizeof described);
            callerError("printUsing(\"%.*s\", %s): a %s field given a %s",
                        static_cast<int>(format.size()), format.data(), described,
                        kind == '#' ? "number" : "string", next->isNumber ? "number" : "string");
        }
        if (kind == '#') {
            putNumberField(s, next->number, width);
        } else {
            putStringField(s, next->text, width);
        }
        ++next;
        // Skips the whole field, including both backslashes of a string field.
        at += static_cast<std::size_t>(width);
    }
    if (ending == Ending::newline) nextRow(s);
}

// Eight bytes per glyph. A `uint8_t` code of at most 255 keeps the offset inside the 256-glyph
// table, and the same holds for the 16-byte glyphs below.
const std::uint8_t* glyph8x8(std::uint8_t code) { return pcGlyphs8x8 + 8 * code; }

const std::uint8_t* glyph8x16(std::uint8_t code) { return pcGlyphs8x16 + 16 * code; }

}  // namespace zeb
