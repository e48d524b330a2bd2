// Input scripts for driving the shell end to end, and reading its text
// back from the dumped graphics screen.
#pragma once

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "support/run_zeb.h"
#include "support/screen_text.h"

namespace zebtest {

// One `key` line per name, all at `time`.
inline std::string keysAt(int time, std::initializer_list<const char*> names) {
    std::string script;
    for (const char* name : names) script += std::to_string(time) + " key " + name + "\n";
    return script;
}

// The text row `row` shows `text` from `column` on.
inline void expectText(const ZebRun& r, int row, int column, const std::string& text) {
    ASSERT_EQ(r.pixels.size(), 64000u) << "no graphics screen";
    EXPECT_EQ(screenText(r.pixels.data(), row, column, static_cast<int>(text.size())), text)
        << "row " << row << ", column " << column;
}

}  // namespace zebtest
