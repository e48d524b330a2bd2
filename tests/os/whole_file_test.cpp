// Reading a file whole, as the scripts, zeb.conf, HS.DAT and the page's
// dumps are read.
#include "os/whole_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

namespace zeb {
namespace {

namespace fs = std::filesystem;

class WholeFile : public testing::Test {
protected:
    // The folder carries the process id so test binaries running at once never share it, and it is
    // emptied first in case an earlier run under the same id left files.
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zeb-whole-file-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const char* name, const std::string& bytes) {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir;
};

// Bigger than one read, with an end mark (26) a long way in.
std::string sample() {
    std::string bytes;
    // Letters a to w repeat, so the 26 put at byte 40000 is the only 26, and no byte anywhere is
    // 0.
    for (int i = 0; i < 50000; ++i) bytes += static_cast<char>('a' + i % 23);
    bytes[40000] = 26;
    return bytes;
}

TEST_F(WholeFile, ReadsAllOfItTheFirstBytesOrUpToTheMark) {
    const std::string bytes = sample();
    const std::string path = write("f", bytes);
    struct Case {
        std::size_t limit;
        int endMark;
        std::size_t expectedSize;
    };
    // A mark of -1 is no mark; a mark of 0 never occurs, so all 50000 bytes come back; with limit
    // 30000 and the mark at 40000 the limit stops first; the mark byte itself is never returned.
    for (const Case c : {Case{noReadLimit, -1, 50000}, Case{100, -1, 100},
                         Case{noReadLimit, 26, 40000}, Case{30000, 26, 30000},
                         Case{noReadLimit, 0, 50000}}) {
        // Prefilled so that a read which appended instead of replacing would fail.
        std::string data = "left over";
        EXPECT_EQ(readWholeFile(path.c_str(), data, c.limit, c.endMark), 0);
        EXPECT_EQ(data, bytes.substr(0, c.expectedSize))
            << "limit " << c.limit << ", mark " << c.endMark;
    }
}

TEST_F(WholeFile, SaysWhyItCannotAndLeavesNothing) {
    std::string data = "left over";
    EXPECT_EQ(readWholeFile((dir / "missing").string().c_str(), data), ENOENT);
    EXPECT_TRUE(data.empty());
    // Refilled so that each failure is seen to empty it.
    data = "left over";
    EXPECT_EQ(readWholeFile(dir.string().c_str(), data), EISDIR);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(readWholeFile(write("empty", "").c_str(), data), 0);
    EXPECT_TRUE(data.empty());
}

}  // namespace
}  // namespace zeb
