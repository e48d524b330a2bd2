/*
 * Converts between the text forms that scripts use and the machine's values: times in counts, held
 * as microseconds with 1000 µs to a count, and key strings of one or two bytes. parseCounts reads
 * back what formatCounts writes for non-negative times up to latestCountsUs. keyFromName reads
 * back every name keyName writes. A printable character stands for itself, named keys come from
 * one shared table, and anything else becomes "code:N" or "ext:N". Name matching ignores case.
 */
#include "machine/script_names.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace zeb {

namespace {

struct NamedKey {
    const char* name;
    bool extended;  // NUL plus the scan code
    int code;
};

// The keys a script may name, with their character code or PC scan code.
constexpr NamedKey namedKeys[] = {
    {"Space", false, 32}, {"Enter", false, 13}, {"Esc", false, 27}, {"Backspace", false, 8},
    {"Tab", false, 9},    {"Up", true, 72},     {"Down", true, 80}, {"Left", true, 75},
    {"Right", true, 77},  {"Home", true, 71},   {"End", true, 79},  {"PgUp", true, 73},
    {"PgDn", true, 81},   {"Ins", true, 82},    {"Del", true, 83},  {"F1", true, 59},
    {"F2", true, 60},     {"F3", true, 61},     {"F4", true, 62},   {"F5", true, 63},
    {"F6", true, 64},     {"F7", true, 65},     {"F8", true, 66},   {"F9", true, 67},
    {"F10", true, 68},
};

// Compares case-insensitively through tolower on unsigned char values, so bytes above 127 never
// reach it as negative ints.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A whole number 0-255 written in decimal, nothing else.
bool parseByte(std::string_view text, int& value) {
    // The length check keeps from_chars at three digits, which cannot overflow int, and the digit
    // loop rejects a leading minus that from_chars would accept.
    if (text.empty() || text.size() > 3) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value <= 255;
}

}  // namespace

std::size_t formatCounts(std::int64_t us, char* out, std::size_t capacity) {
    const bool negative = us < 0;
    // Negates as -(us + 1) + 1 in unsigned arithmetic, so INT64_MIN, whose plain negation
    // overflows, still yields its magnitude.
    const std::uint64_t a =
        negative ? static_cast<std::uint64_t>(-(us + 1)) + 1 : static_cast<std::uint64_t>(us);
    const unsigned long long whole = a / 1000;
    unsigned fraction = static_cast<unsigned>(a % 1000);
    int n;
    if (fraction == 0) {
        n = std::snprintf(out, capacity, "%s%llu", negative ? "-" : "", whole);
    } else {
        // Trailing zeros of the fraction are stripped and the field width shrinks to match, so
        // leading zeros survive: 1050 µs gives fraction 5 at width 2, "1.05"; 1500 µs gives "1.5".
        int digits = 3;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        n = std::snprintf(out, capacity, "%s%llu.%0*u", negative ? "-" : "", whole, digits,
                          fraction);
    }
    // snprintf reports the full length even when capacity cut the text short, so a result at or
    // above capacity means truncation.
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

bool parseCounts(std::string_view text, std::int64_t& us) {
    // With no dot, substr(0, npos) takes the whole text and the fraction stays empty.
    const std::size_t dot = text.find('.');
    const std::string_view whole = text.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    // Up to 12 digits of counts keeps every time far inside 64 bits of µs.
    if (whole.empty() || whole.size() > 12) return false;
    // A trailing dot ("5.") or a fourth decimal is rejected.
    if (dot != std::string_view::npos && (fraction.empty() || fraction.size() > 3)) return false;
    std::int64_t value = 0;
    for (char c : whole) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    std::int64_t frac = 0;
    // The decimals weigh 100, 10 and 1 µs in turn: "0.5" gives 500, and "12.125" gives 12 × 1000 +
    // 125 = 12125.
    int scale = 100;
    for (char c : fraction) {
        if (c < '0' || c > '9') return false;
        frac += (c - '0') * scale;
        scale /= 10;
    }
    us = value * 1000 + frac;
    return true;
}

std::size_t keyName(const char* bytes, int length, char* out, std::size_t capacity) {
    // A two-byte string starting with NUL is an extended key named by its second byte; otherwise
    // only the first byte is used.
    const bool extended = length == 2 && bytes[0] == 0;
    const int code = static_cast<unsigned char>(extended ? bytes[1] : bytes[0]);
    int n;
    // Only 33-126 are written as themselves; space and control codes go through the table, so 32
    // becomes "Space".
    if (!extended && code > 32 && code < 127) {
        n = std::snprintf(out, capacity, "%c", static_cast<char>(code));
    } else {
        const char* name = nullptr;
        for (const NamedKey& k : namedKeys)
            if (k.extended == extended && k.code == code) name = k.name;
        if (name != nullptr) n = std::snprintf(out, capacity, "%s", name);
        else n = std::snprintf(out, capacity, "%s:%d", extended ? "ext" : "code", code);
    }
    return n < 0 ? 0 : static_cast<std::size_t>(n);
}

bool keyFromName(std::string_view name, char bytes[2], int& length) {
    // A single character must be printable and not a space, mirroring keyName; a space has to be
    // written "Space".
    if (name.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(name[0]);
        if (c <= 32 || c >= 127) return false;
        bytes[0] = name[0];
        bytes[1] = 0;
        length = 1;
        return true;
    }
    // Named keys are tried before the numeric forms; "pgup" matches "PgUp".
    for (const NamedKey& k : namedKeys) {
        if (!sameName(name, k.name)) continue;
        bytes[0] = k.extended ? 0 : static_cast<char>(k.code);
        bytes[1] = k.extended ? static_cast<char>(k.code) : 0;
        length = k.extended ? 2 : 1;
        return true;
    }
    int code = 0;
    // size > 5 ensures at least one character after the prefix, and parseByte then limits it to a
    // decimal 0-255.
    if (name.size() > 5 && sameName(name.substr(0, 5), "code:") &&
        parseByte(name.substr(5), code)) {
        bytes[0] = static_cast<char>(code);
        bytes[1] = 0;
        length = 1;
        return true;
    }
    if (name.size() > 4 && sameName(name.substr(0, 4), "ext:") && parseByte(name.substr(4), code)) {
        bytes[0] = 0;
        bytes[1] = static_cast<char>(code);
        length = 2;
        return true;
    }
    return false;
}

}  // namespace zeb
