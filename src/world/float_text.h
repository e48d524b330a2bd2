// The written form of the game's numbers in the state dump: the shortest
// plain decimal that reads back as the same single-precision value, never in
// exponent form (a score of 100000 is "100000", never "1e+05").
#pragma once

#include <cstddef>

namespace zeb {

// Writes a NUL-terminated text into out and returns its length (at most 48
// characters plus the NUL for any float). The digits are those of the
// shortest round trip, the nearest of them to the value when several are as
// short: the same text as std::to_chars(out, end, v, std::chars_format::fixed),
// made from printf alone so that every C++ library gives it.
std::size_t shortestFixed(float v, char* out, std::size_t capacity);

}  // namespace zeb
