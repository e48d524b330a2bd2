#include "shell/high_score_file.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

#include "machine/surface.h"

namespace zeb {

namespace {

// A reading position in the data of the file, as BASIC's item reader walks it.
struct ItemReader {
    std::string_view data;
    std::size_t pos = 0;
};

bool atEnd(const ItemReader& r) { return r.pos >= r.data.size(); }
char current(const ItemReader& r) { return r.data[r.pos]; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

void skipBlanks(ItemReader& r) {
    while (!atEnd(r) && current(r) == ' ') ++r.pos;
}

// A line ends with CR LF, or with a CR or an LF alone.
void consumeLineEnd(ItemReader& r) {
    if (current(r) == '\r') {
        ++r.pos;
        if (!atEnd(r) && current(r) == '\n') ++r.pos;
    } else {
        ++r.pos;
    }
}

// One comma or one line end closes an item; anything else is left for the
// next item.
void consumeDelimiter(ItemReader& r) {
    if (atEnd(r)) return;
    if (current(r) == ',') {
        ++r.pos;
    } else if (isLineEnd(current(r))) {
        consumeLineEnd(r);
    }
}

bool isDelimiter(char c) { return c == ',' || isLineEnd(c); }

std::string readName(ItemReader& r) {
    std::string name;
    // NULs are dropped wherever they stand, so a quote behind leading NULs
    // opens a quoted name too; read otherwise, that quote would begin the
    // name, and the saved file would read back as a broken table.
    while (!atEnd(r) && (current(r) == ' ' || current(r) == '\0')) ++r.pos;
    if (!atEnd(r) && current(r) == '"') {
        ++r.pos;
        while (!atEnd(r) && current(r) != '"') {
            // A name that is too long ends here; the rest is the next item.
            if (name.size() == highScoreNameLimit) return name;
            const char c = r.data[r.pos++];
            if (c != '\0') name += c;
        }
        if (!atEnd(r)) ++r.pos;  // the closing quote
        // Whatever stands between the closing quote and the delimiter is
        // part of this item and is passed over.
        while (!atEnd(r) && !isDelimiter(current(r))) ++r.pos;
        consumeDelimiter(r);
        return name;
    }
    while (!atEnd(r) && !isDelimiter(current(r))) {
        if (name.size() == highScoreNameLimit) return name;
        const char c = r.data[r.pos++];
        if (c != '\0') name += c;
    }
    consumeDelimiter(r);
    return name;
}

float readScore(ItemReader& r) {
    skipBlanks(r);
    const std::size_t start = r.pos;
    while (!atEnd(r) && current(r) != ' ' && !isDelimiter(current(r))) ++r.pos;
    const float value = leadingNumber(r.data.substr(start, r.pos - start));
    skipBlanks(r);
    consumeDelimiter(r);
    return value;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

HighScoreTable defaultHighScores() {
    HighScoreTable t;
    const float scores[6] = {0, 10000, 8000, 6000, 5000, 2000};
    for (int p = 1; p <= 5; ++p) {
        t.name[p] = "ZEB";
        t.score[p] = scores[p];
    }
    return t;
}

std::string_view highScoreData(std::string_view fileBytes) {
    const std::size_t mark = fileBytes.find(highScoreEndMark);
    return mark == std::string_view::npos ? fileBytes : fileBytes.substr(0, mark);
}

bool parseHighScores(std::string_view data, HighScoreTable& table) {
    ItemReader r{data, 0};
    for (int p = 1; p <= 5; ++p) {
        if (atEnd(r)) return false;
        table.name[p] = readName(r);
        if (atEnd(r)) return false;
        table.score[p] = readScore(r);
    }
    return true;
}

std::string formatHighScores(const HighScoreTable& table) {
    std::string out;
    char number[48];
    for (int p = 1; p <= 5; ++p) {
        // A name typed in the game is written as it stands. Only a name that
        // came from a quoted item of an earlier file can hold a comma or a
        // line end; it is written quoted again, so that it reads back whole.
        const std::string& name = table.name[p];
        const bool quoted = name.find_first_of(",\r\n") != std::string::npos;
        if (quoted) out += '"';
        out += name;
        if (quoted) out += '"';
        out += "\r\n";
        out.append(number, formatNumber(table.score[p], number, sizeof number));
        out += "\r\n";
    }
    out += highScoreEndMark;
    return out;
}

float leadingNumber(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t start = i;
    std::size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return 0.0f;
    std::size_t end = i;
    // An exponent counts only with at least one digit: "12E" is 12.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t k = i + 1;
        if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
        if (k < text.size() && isDigit(text[k])) {
            while (k < text.size() && isDigit(text[k])) ++k;
            end = k;
        }
    }
    std::string number(text.substr(start, end - start));
    for (char& c : number) {
        if (c == 'D' || c == 'd') c = 'e';
    }
    double value = std::strtod(number.c_str(), nullptr);
    // Beyond single precision BASIC goes on with its largest number.
    if (!(value <= FLT_MAX)) value = FLT_MAX;
    const float result = static_cast<float>(value);
    if (result == 0.0f) return 0.0f;  // never a negative zero
    return negative ? -result : result;
}

}  // namespace zeb
