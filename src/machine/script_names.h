// The written forms shared by input scripts, recordings, the sound log and
// the state dump: clock times in counts and key names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zeb {

// A clock time in counts: decimal, at most three decimals, no trailing
// zeros ("0", "35", "1.718"). Writes a NUL-terminated text, returns its length.
std::size_t formatCounts(std::int64_t us, char* out, std::size_t capacity);

// Reads a time in counts with at most three decimals ("35", "0.5", "12.125")
// into microseconds; false when it is not one.
bool parseCounts(std::string_view text, std::int64_t& us);
// The latest time parseCounts reads: twelve digits of counts, three decimals.
constexpr std::int64_t latestCountsUs = 999999999999999;

// The script name of a key string: "P", "Space", "Up", "code:200", "ext:90".
// Writes a NUL-terminated text, returns its length.
std::size_t keyName(const char* bytes, int length, char* out, std::size_t capacity);

// The key string of a script name; false when the name is not a key.
bool keyFromName(std::string_view name, char bytes[2], int& length);

}  // namespace zeb
