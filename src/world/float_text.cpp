#include "world/float_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zeb {

namespace {

// The significant digits of a decimal in exponent form and its exponent:
// "1.25e+02" gives "125" and 2.
struct Decimal {
    char digits[16];
    int count = 0;
    int exponent = 0;
};

Decimal decimalOf(const char* text) {
    Decimal d;
    const char* p = text;
    for (; *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
    }
    d.exponent = std::atoi(p + 1);
    return d;
}

// Reads digits x 10^(exponent - count + 1) back as a float.
float valueOf(const Decimal& d) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*se%d", d.count, d.digits, d.exponent - d.count + 1);
    return std::strtof(text, nullptr);
}

// The digits moved by one unit in the last place (down or up); false when
// that leaves the length (9.9 up is 10, 1.0 down is 0.99).
bool stepLastDigit(Decimal& d, int by) {
    for (int i = d.count - 1; i >= 0; --i) {
        const int digit = d.digits[i] - '0' + by;
        if (digit >= 0 && digit <= 9) {
            d.digits[i] = static_cast<char>('0' + digit);
            return !(i == 0 && digit == 0 && d.count > 1);
        }
        d.digits[i] = by > 0 ? '0' : '9';
    }
    return false;
}

// The shortest digits that read back as v (v finite, not zero): for each
// length, the correctly rounded digits, or a neighbour of them when only a
// neighbour lies in v's rounding interval (it is lopsided at a power of two).
Decimal shortestDigits(float v) {
    const double magnitude = std::fabs(static_cast<double>(v));
    const float target = std::fabs(v);
    for (int count = 1; count <= 9; ++count) {
        char text[40];
        std::snprintf(text, sizeof text, "%.*e", count - 1, magnitude);
        const Decimal nearest = decimalOf(text);
        if (valueOf(nearest) == target) return nearest;
        for (int by : {-1, 1}) {
            Decimal other = nearest;
            if (stepLastDigit(other, by) && valueOf(other) == target) return other;
        }
    }
    char text[40];
    std::snprintf(text, sizeof text, "%.8e", magnitude);  // nine digits always do
    return decimalOf(text);
}

}  // namespace

std::size_t shortestFixed(float v, char* out, std::size_t capacity) {
    std::string s;
    if (std::signbit(v)) s += '-';
    if (std::isnan(v)) {
        s += "nan";
    } else if (std::isinf(v)) {
        s += "inf";
    } else if (v == 0.0f) {
        s += '0';
    } else if (std::trunc(v) == v) {
        // A whole number: its shortest digits are those of the whole number
        // (trailing zeros aside), every form without a point is as long, and
        // the exact one is the nearest ("123456792", not "123456790").
        char whole[48];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(v)));
        s += whole;
    } else {
        // Below 2^23, where a float can have a fraction, its shortest digits
        // always reach past the point.
        Decimal d = shortestDigits(v);
        while (d.count > 1 && d.digits[d.count - 1] == '0') --d.count;
        const std::string digits(d.digits, static_cast<std::size_t>(d.count));
        if (d.exponent >= 0) {
            s += digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "." +
                 digits.substr(static_cast<std::size_t>(d.exponent + 1));
        } else {
            s += "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + digits;
        }
    }
    if (capacity == 0) return 0;
    const std::size_t n = s.size() < capacity ? s.size() : capacity - 1;
    std::memcpy(out, s.data(), n);
    out[n] = '\0';
    return n;
}

}  // namespace zeb
