// The HS.DAT format as bytes: ten CR LF lines (name, score, five times) and
// one end mark 26. Pure functions over bytes, so any damaged file can be
// fed to the reader without touching the disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zeb {

constexpr char highScoreEndMark = 26;
// The most of HS.DAT ever looked at: ten items need a few kilobytes, so a
// huge or endless file costs no more than this.
constexpr std::size_t highScoreReadLimit = 256 * 1024;
// The longest name one item takes.
constexpr std::size_t highScoreNameLimit = 255;

// Positions 1-5 as in GameState; slot 0 is not used.
struct HighScoreTable {
    std::string name[6];
    float score[6] = {};
};

// "ZEB" with 10000, 8000, 6000, 5000 and 2000.
HighScoreTable defaultHighScores();

// The part of a file that is read: everything before its first end mark.
std::string_view highScoreData(std::string_view fileBytes);

// Reads the ten items from `data` (already cut at the end mark). Returns
// false when the data end before the tenth item; `table` then holds what
// was read so far.
bool parseHighScores(std::string_view data, HighScoreTable& table);

// The whole file for a table, end mark included.
std::string formatHighScores(const HighScoreTable& table);

// The number at the start of `text`, as BASIC's VAL reads it: the leading
// numeric part ("12ab" is 12, "1E+30" is 1e30), 0 when there is none;
// values beyond single precision are held at the largest one.
float leadingNumber(std::string_view text);

}  // namespace zeb
