// libFuzzer target: any bytes at all as HS.DAT. The reader must end, keep
// its limits, and a table it read must survive the next save: the saved
// file reads back as ten items (never the default table), and a second save
// changes nothing more.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/high_score_file.h"

namespace {

using namespace zeb;

void require(bool ok) {
    if (!ok) std::abort();
}

void checkLimits(const HighScoreTable& t) {
    for (int p = 1; p <= 5; ++p) {
        require(t.name[p].size() <= highScoreNameLimit);
        require(t.name[p].find('\0') == std::string::npos);
        require(std::isfinite(t.score[p]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    HighScoreTable first;
    if (!parseHighScores(highScoreData(file), first)) return 0;
    checkLimits(first);

    // The save drops only the leading blanks of names written without
    // quotes; the printed number keeps seven digits of the score.
    const std::string saved = formatHighScores(first);
    HighScoreTable second;
    require(parseHighScores(highScoreData(saved), second));
    checkLimits(second);
    for (int p = 1; p <= 5; ++p) {
        const float a = first.score[p], b = second.score[p];
        require(std::fabs(a - b) <= std::fabs(a) * 1e-6f);
    }

    HighScoreTable third;
    require(parseHighScores(highScoreData(formatHighScores(second)), third));
    for (int p = 1; p <= 5; ++p) require(third.name[p] == second.name[p]);
    return 0;
}
