// The HS.DAT format as bytes: what is written, and how any file, damaged or
// not, is read back.
#include <gtest/gtest.h>

#include <cfloat>
#include <random>
#include <string>

#include "shell/high_score_file.h"

namespace {

using namespace zeb;
using namespace std::string_literals;

// The default table as bytes: each name and each score on its own CRLF line, every score with one
// blank before and after it, and a single 0x1A end mark after the last line.
const std::string defaultFile =
    "ZEB\r\n 10000 \r\nZEB\r\n 8000 \r\nZEB\r\n 6000 \r\nZEB\r\n 5000 \r\nZEB\r\n 2000 \r\n\x1a"s;

TEST(HighScoreFile, TheDefaultTableIsWrittenByteForByte) {
    EXPECT_EQ(formatHighScores(defaultHighScores()), defaultFile);
}

// One parse case. Names and scores are compared only when tenItems is true, so the cases that must
// fail leave both arrays empty.
struct ReadCase {
    const char* what;
    std::string file;
    bool tenItems;
    // Expected names and scores 1-5 when ten items are read.
    std::string names[5];
    float scores[5];
};

// Five valid pairs with no end mark. Several cases append to it to show that whatever follows the
// tenth item is never read.
const std::string fiveEntries = "A\r\n1\r\nB\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n";

TEST(HighScoreFile, ReadingRules) {
    // Each item is a name line and then a score line. The cases cover quoting, separators, the
    // three kinds of line end, the end mark, and how a file that ends early fails.
    const ReadCase cases[] = {
        {"the default file",
         defaultFile,
         true,
         {"ZEB", "ZEB", "ZEB", "ZEB", "ZEB"},
         {10000, 8000, 6000, 5000, 2000}},
        {"quoted names keep commas and blanks",
         "\"  X,Y \"\r\n 7 \r\n\"Q\" junk\r\n 6 \r\nC\r\n5\r\nD\r\n4\r\nE\r\n3\r\n\x1a",
         true,
         {"  X,Y ", "Q", "C", "D", "E"},
         {7, 6, 5, 4, 3}},
        {"commas separate items on one line",
         "A,1,B,2,C,3,D,4,E,5\r\n\x1a",
         true,
         {"A", "B", "C", "D", "E"},
         {1, 2, 3, 4, 5}},
        {"NUL dropped, leading blanks skipped, trailing kept",
         "  Z\0EB  \r\n   9   \r\nB\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n"s,
         true,
         {"ZEB  ", "B", "C", "D", "E"},
         {9, 2, 3, 4, 5}},
        {"a quote behind leading NULs opens a quoted name",
         " \0\0\"X,Y\"\r\n1\r\nB\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n"s,
         true,
         {"X,Y", "B", "C", "D", "E"},
         {1, 2, 3, 4, 5}},
        {"an empty name line is an empty name",
         "\r\n 10 \r\n\r\n 9 \r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n",
         true,
         {"", "", "C", "D", "E"},
         {10, 9, 3, 4, 5}},
        {"CR-only line ends",
         "A\r1\rB\r2\rC\r3\rD\r4\rE\r5\r",
         true,
         {"A", "B", "C", "D", "E"},
         {1, 2, 3, 4, 5}},
        {"LF-only line ends",
         "A\n1\nB\n2\nC\n3\nD\n4\nE\n5\n",
         true,
         {"A", "B", "C", "D", "E"},
         {1, 2, 3, 4, 5}},
        {"no end mark", fiveEntries, true, {"A", "B", "C", "D", "E"}, {1, 2, 3, 4, 5}},
        {"padding after the end mark is ignored",
         fiveEntries + "\x1a" + std::string(100, '\x1a') + "X\r\n99999\r\n",
         true,
         {"A", "B", "C", "D", "E"},
         {1, 2, 3, 4, 5}},
        {"non-numeric scores read as 0 or their leading number",
         "A\r\nabc\r\nB\r\n12ab\r\nC\r\n1E+30\r\nD\r\n-7\r\nE\r\n.5\r\n",
         true,
         {"A", "B", "C", "D", "E"},
         {0, 12, 1e30f, -7, 0.5f}},
        {"lines after the tenth item are never read",
         fiveEntries + "\"unclosed",
         true,
         {"A", "B", "C", "D", "E"},
         {1, 2, 3, 4, 5}},
        {"the last score missing",
         "A\r\n1\r\nB\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n\x1a",
         false,
         {},
         {}},
        {"an empty file", "", false, {}, {}},
        {"only the end mark", "\x1a", false, {}, {}},
        {"the end mark before the tenth item",
         "A\r\n1\r\nB\r\n2\r\nC\x1a\r\n3\r\nD\r\n4\r\nE\r\n5\r\n",
         false,
         {},
         {}},
        {"an unclosed quote runs to the end of the data",
         "A\r\n1\r\n\"B\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n",
         false,
         {},
         {}},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        HighScoreTable t;
        // Each file goes through highScoreData before it is parsed, the same way the round-trip
        // tests below feed the parser.
        ASSERT_EQ(parseHighScores(highScoreData(c.file), t), c.tenItems);
        // A rejected file is checked only by its return value. Whatever the parser left in the
        // table is not looked at.
        if (!c.tenItems) continue;
        for (int p = 1; p <= 5; ++p) {
            // The table uses slots 1 to 5 and the expected arrays start at 0, so slot p is
            // compared with element p - 1.
            EXPECT_EQ(t.name[p], c.names[p - 1]) << "name " << p;
            EXPECT_EQ(t.score[p], c.scores[p - 1]) << "score " << p;
        }
    }
}

// A 300-character name is cut to 255 characters. The 45 N's left over become the next item, so
// score 1 reads them as a non-number and gets 0.
TEST(HighScoreFile, ANameTakesAtMost255Characters) {
    const std::string file =
        std::string(300, 'N') + "\r\n1\r\nB\r\n2\r\nC\r\n3\r\nD\r\n4\r\nE\r\n5\r\n";
    HighScoreTable t;
    parseHighScores(file, t);
    EXPECT_EQ(t.name[1], std::string(255, 'N'));
    EXPECT_EQ(t.score[1], 0) << "the rest of the line is read as the next item";
}

// leadingNumber stops at the first character that cannot continue a number. For example, "2.5E-1x"
// gives 0.25, and the D in "1D2" works as an exponent, giving 100. Too large clamps to FLT_MAX,
// too small gives 0, and a bare sign, a lone point or "&H10" gives 0.
TEST(HighScoreFile, ScoresReadAsBasicReadsNumbers) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"12ab", 12},
        {"+7", 7},
        {"-0", 0},
        {"1E+30", 1e30f},
        {"1e3", 1000},
        {"12E", 12},
        {"1D2", 100},
        {"2.5E-1x", 0.25f},
        {"1E+99", FLT_MAX},
        {"-1E+99", -FLT_MAX},
        {"1E-99", 0},
        {"007", 7},
        {"&H10", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
        // -0 compares equal to 0, so EXPECT_EQ alone cannot catch a negative zero; signbit can.
        EXPECT_FALSE(std::signbit(leadingNumber(c.text)) && c.value == 0) << "no negative zero";
    }
}

// What the game writes always reads back as it was, apart from the leading
// blanks and NULs the reader drops.
TEST(HighScoreFile, WrittenTablesReadBack) {
    HighScoreTable t;
    // Slot 0 is unused. The s suffix keeps the NUL inside "X\0H". The reader drops that NUL and
    // the blanks before "LEAD", as the expected names below show.
    const std::string names[6] = {"", "", "   LEAD", "X\0H"s, "ABCDEFGHIJ", "a b'c;d"};
    const float scores[6] = {0, 123456789.0f, 0, -250, 1e30f, 7};
    for (int p = 1; p <= 5; ++p) {
        t.name[p] = names[p];
        t.score[p] = scores[p];
    }
    HighScoreTable back;
    ASSERT_TRUE(parseHighScores(highScoreData(formatHighScores(t)), back));
    const std::string expected[6] = {"", "", "LEAD", "XH", "ABCDEFGHIJ", "a b'c;d"};
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(back.name[p], expected[p]);
        // Of these scores, only 123456789 comes back changed, as 1.234568e8. The written score
        // keeps about seven significant digits, and the other values survive exactly.
        EXPECT_EQ(back.score[p], scores[p] == 123456789.0f ? 1.234568e8f : scores[p]) << p;
    }
}

// A name only a quoted item can hold survives the next save and load.
TEST(HighScoreFile, NamesFromQuotedItemsAreWrittenBackWhole) {
    // The second name has a CR LF inside its quotes, so it can only be read as a quoted item.
    const std::string file =
        "\"  X,Y \"\r\n 5 \r\n\"A\r\nB\"\r\n 4 \r\nC\r\n3\r\nD\r\n2\r\nE\r\n1\r\n";
    HighScoreTable t;
    ASSERT_TRUE(parseHighScores(file, t));
    ASSERT_EQ(t.name[1], "  X,Y ");
    ASSERT_EQ(t.name[2], "A\r\nB");
    const std::string written = formatHighScores(t);
    // Ten bytes: a quote, two blanks, "X,Y", a blank, a quote and CRLF. The writer quotes a name
    // that has leading blanks and a comma.
    EXPECT_EQ(written.substr(0, 10), "\"  X,Y \"\r\n");
    HighScoreTable back;
    ASSERT_TRUE(parseHighScores(highScoreData(written), back));
    for (int p = 1; p <= 5; ++p) {
        EXPECT_EQ(back.name[p], t.name[p]);
        EXPECT_EQ(back.score[p], t.score[p]);
    }
}

// Any bytes at all: the reader ends, never takes more than 255 characters
// for a name, and reads no further than the data.
TEST(HighScoreFile, BinaryNoiseNeverBreaksTheReader) {
    // A fixed seed makes every run use the same 3000 files, so a failure can be reproduced.
    std::mt19937 random(2024);
    const char interesting[] = {'"', ',', '\r', '\n', ' ', '\0', '1', 'E', '-', '.'};
    for (int run = 0; run < 3000; ++run) {
        std::string file(random() % 600, '\0');
        for (char& c : file) {
            // About a third of the bytes come from the characters the parser branches on. This
            // reaches quoting, separators and number parsing far more often than uniform bytes
            // would. Files run from 0 to 599 bytes.
            c = random() % 3 == 0 ? interesting[random() % sizeof interesting]
                                  : static_cast<char>(random() % 256);
        }
        HighScoreTable t;
        // Whether the parse succeeds does not matter here. Only the table invariants are checked:
        // names no longer than highScoreNameLimit, no NUL in a name, and finite scores.
        parseHighScores(highScoreData(file), t);
        for (int p = 1; p <= 5; ++p) {
            ASSERT_LE(t.name[p].size(), highScoreNameLimit);
            ASSERT_EQ(t.name[p].find('\0'), std::string::npos);
            ASSERT_FALSE(std::isnan(t.score[p]));
            ASSERT_FALSE(std::isinf(t.score[p]));
        }
    }
}

}  // namespace
