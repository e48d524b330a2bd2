// The state dump's numbers are written without std::to_chars for floats,
// which older C++ libraries lack; here the text is held to the library's
// own on the values the game holds and on a spread of every kind of float.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "world/float_text.h"

namespace {

std::string ours(float v) {
    char text[64];
    const std::size_t n = zeb::shortestFixed(v, text, sizeof text);
    return std::string(text, n);
}

std::string library(float v) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
    return ec == std::errc() ? std::string(text, end) : std::string("error");
}

float fromBits(std::uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

TEST(ShortestFixed, WritesTheGamesValuesPlainly) {
    const std::pair<float, const char*> cases[] = {{0.0f, "0"},
                                                   {-0.0f, "-0"},
                                                   {-2.0f, "-2"},
                                                   {0.5f, "0.5"},
                                                   {10000.0f, "10000"},
                                                   {100000.0f, "100000"},
                                                   {1.718f, "1.718"},
                                                   {0.1f, "0.1"},
                                                   {123456792.0f, "123456792"},
                                                   {1e-7f, "0.0000001"},
                                                   {-16777216.0f, "-16777216"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(ours(value), text) << text;
}

TEST(ShortestFixed, MatchesTheLibraryOnEveryKindOfFloat) {
    // Whole numbers over the range a score or a coordinate takes.
    for (int i = -70000; i <= 70000; ++i) {
        const float v = static_cast<float>(i);
        ASSERT_EQ(ours(v), library(v)) << i;
    }
    // Sixteenths of a pixel, as halves and quarters of moves are.
    for (int i = -20000; i <= 20000; ++i) {
        const float v = static_cast<float>(i) / 16.0f;
        ASSERT_EQ(ours(v), library(v)) << v;
    }
    // Powers of two and their neighbours, where the rounding interval is lopsided.
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        for (float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e38f)})
            ASSERT_EQ(ours(v), library(v)) << std::hexfloat << v;
    }
    // Any bit pattern at all, from subnormals to the largest.
    std::mt19937 random(20240601);
    for (int i = 0; i < 50000; ++i) {
        const float v = fromBits(static_cast<std::uint32_t>(random()));
        if (std::isnan(v)) continue;
        ASSERT_EQ(ours(v), library(v)) << std::hexfloat << v;
    }
    EXPECT_EQ(ours(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(ours(-std::numeric_limits<float>::infinity()), "-inf");
}

}  // namespace
