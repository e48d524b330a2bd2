// The operating system's files as the game keeps them, on every system
// (the Windows build runs these under Wine): a save replaces the old file
// whole, where Windows' rename() would refuse to; a read-only file stays;
// a copy never overwrites another; one file is known under any of its
// names; folders are made all the way down.
#include "os/safe_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "os/player_dirs.h"
#include "os/same_file.h"

namespace zeb {
namespace {

namespace fs = std::filesystem;

class OsFiles : public testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zeb-os-files-" + std::to_string(::getpid()));
        removeAll();
        fs::create_directories(dir);
    }
    void TearDown() override { removeAll(); }

    // Windows deletes no read-only file: every file is made writable first.
    void removeAll() {
        std::error_code e;
        for (const auto& entry : fs::recursive_directory_iterator(dir, e))
            fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, e);
        fs::remove_all(dir, e);
    }

    std::string path(const char* name) const { return (dir / name).string(); }

    std::string write(const char* name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }

    static std::string read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The names in the folder, sorted, one line each.
    std::string listing() const {
        std::string names;
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(dir))
            all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        for (const auto& n : all) names += n + "\n";
        return names;
    }

    fs::path dir;
};

TEST_F(OsFiles, ASaveReplacesTheFileWholeAndLeavesNothingBeside) {
    struct Case {
        const char* name;
        const char* before;  // nullptr: no file yet
        std::string after;
    };
    const Case cases[] = {
        {"new.dat", nullptr, "a table\r\n"},
        {"old.dat", "the old table, longer than the new one\n", "new\n"},
        {"empty.dat", "", std::string("with\0a NUL\x1a", 11)},
        {"stale.dat", "old\n", ""},
    };
    // A temporary file a crash left behind is replaced too.
    write("stale.dat.new", "left by a crash");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before != nullptr) write(c.name, c.before);
        EXPECT_EQ(replaceFileSafely(path(c.name).c_str(), c.after), 0);
        EXPECT_EQ(read(path(c.name)), c.after);
    }
    EXPECT_EQ(listing(), "empty.dat\nnew.dat\nold.dat\nstale.dat\n");
}

TEST_F(OsFiles, AReadOnlyFileIsNeverReplaced) {
    const std::string p = write("HS.DAT", "kept\n");
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(writeRefusal(p), EACCES);
    EXPECT_EQ(replaceFileSafely(p.c_str(), "replaced\n"), EACCES);
    EXPECT_EQ(read(p), "kept\n");
    EXPECT_EQ(listing(), "HS.DAT\n");
    EXPECT_EQ(writeRefusal(path("missing")), 0);
}

TEST_F(OsFiles, ACopyAsideNeverOverwritesAnEarlierOne) {
    const std::string p = write("HS.DAT", "damaged\n");
    std::string kept;
    for (const char* expected : {"HS.DAT.damaged", "HS.DAT.damaged.1", "HS.DAT.damaged.2"}) {
        ASSERT_EQ(copyAside(p.c_str(), ".damaged", kept), 0);
        EXPECT_EQ(kept, path(expected));
        EXPECT_EQ(read(kept), "damaged\n");
    }
    EXPECT_EQ(copyAside(path("missing").c_str(), ".damaged", kept), ENOENT);
}

TEST_F(OsFiles, ATemporaryFileBesideReplacesTheFileItIsRenamedOver) {
    const std::string target = write("game.zs", "an old recording\n");
    std::string name;
    std::FILE* f = createBeside(target, name);
    ASSERT_NE(f, nullptr) << std::strerror(errno);
    EXPECT_EQ(name.rfind(target + ".", 0), 0u) << name;
    std::fputs("frame-ms 35\n", f);
    ASSERT_EQ(std::fclose(f), 0);
    // A second one at once gets a name of its own.
    std::string other;
    std::FILE* g = createBeside(target, other);
    ASSERT_NE(g, nullptr);
    std::fclose(g);
    EXPECT_NE(other, name);
    fs::remove(other);

    EXPECT_TRUE(isRegularFile(target.c_str()));
    EXPECT_EQ(renameOver(name.c_str(), target.c_str()), 0);
    EXPECT_EQ(read(target), "frame-ms 35\n");
    EXPECT_EQ(listing(), "game.zs\n");
    EXPECT_EQ(renameOver(name.c_str(), target.c_str()), ENOENT);

    std::string none;
    EXPECT_EQ(createBeside(path("no/such/folder/x"), none), nullptr);
    EXPECT_EQ(none, "");
}

TEST_F(OsFiles, OutputsAreWrittenAsTheirBytes) {
    std::FILE* f = openForWriting(path("state.txt").c_str());
    ASSERT_NE(f, nullptr);
    std::fputs("line\nnext\n", f);
    std::fclose(f);
    EXPECT_EQ(read(path("state.txt")), "line\nnext\n");  // no carriage returns on any system
    fs::create_directory(dir / "folder");
    errno = 0;
    EXPECT_EQ(openForWriting(path("folder").c_str()), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(isRegularFile(path("folder").c_str()));
    EXPECT_FALSE(isRegularFile(path("missing").c_str()));
}

TEST_F(OsFiles, OneFileIsKnownUnderAnyOfItsNames) {
    const std::string a = write("a.zs", "x");
    const std::string b = write("b.zs", "x");
    fs::create_hard_link(a, dir / "link.zs");
    EXPECT_TRUE(sameFile(a.c_str(), a.c_str()));
    EXPECT_TRUE(sameFile(a.c_str(), (dir / "." / "a.zs").string().c_str()));
    EXPECT_TRUE(sameFile(a.c_str(), path("link.zs").c_str()));
    EXPECT_FALSE(sameFile(a.c_str(), b.c_str()));
    EXPECT_FALSE(sameFile(a.c_str(), path("missing.zs").c_str()));
    EXPECT_FALSE(sameFile(path("missing.zs").c_str(), path("missing.zs").c_str()));
}

TEST_F(OsFiles, FoldersAreMadeAllTheWayDown) {
    const std::string deep = (dir / "a" / "b" / "c").string();
    EXPECT_EQ(makeFolders(deep, 0700), 0);
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_EQ(makeFolders(deep, 0700), 0);  // there already
    const std::string file = write("plain", "");
    EXPECT_NE(makeFolders(file, 0700), 0);
    EXPECT_NE(makeFolders((dir / "plain" / "below").string(), 0700), 0);
    EXPECT_EQ(makeFolders("", 0700), ENOENT);

    // A file named in a folder is that file, and bare in the current one.
    EXPECT_EQ(fileIn("", "HS.DAT"), "HS.DAT");
    std::ofstream(fileIn(deep, "HS.DAT"), std::ios::binary) << "table";
    EXPECT_EQ(read((dir / "a" / "b" / "c" / "HS.DAT").string()), "table");
}

}  // namespace
}  // namespace zeb
