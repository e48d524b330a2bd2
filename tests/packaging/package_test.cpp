// The .deb as a player's machine gets it: built by cpack from the install
// rules, its files and control fields read back with dpkg-deb, and the
// program unpacked from it and started.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "program/options_table.h"
#include "support/run_zeb.h"

namespace {

using zebtest::readFile;

struct Output {
    int status = -1;
    std::string text;  // standard output and error together
};

Output run(const std::string& command) {
    Output o;
    std::FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return o;
    std::array<char, 4096> buffer;
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0)
        o.text.append(buffer.data(), n);
    const int raw = pclose(p);
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return o;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A PNG's size from its IHDR chunk (bytes 16-23, big-endian).
std::pair<int, int> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
    auto word = [&](std::size_t at) {
        int v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v * 256 + static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {word(16), word(20)};
}

// The package is built once, by one test, so no two cpack runs share the
// build tree at the same time.
TEST(DebPackage, HoldsTheGameAndItsFilesAndTheProgramRunsFromIt) {
    const std::string dir = zebtest::makeTempDir();
    const Output built = run(std::string("cd '") + ZEB_BUILD_DIR + "' && '" + ZEB_CPACK +
                             "' -G DEB -B '" + dir + "' --config CPackConfig.cmake");
    const Output found = run("ls '" + dir + "'/zeb_*.deb");
    ASSERT_EQ(found.status, 0) << "cpack made no .deb:\n" << built.text;
    const std::string deb = found.text.substr(0, found.text.find('\n'));

    {
        SCOPED_TRACE("the files, as dpkg-deb -c lists them");
        const Output list = run("dpkg-deb -c '" + deb + "'");
        ASSERT_EQ(list.status, 0) << list.text;
        for (const char* path :
             {"./usr/games/zeb", "./usr/share/man/man6/zeb.6.gz",
              "./usr/share/applications/zeb.desktop",
              "./usr/share/icons/hicolor/32x32/apps/zeb.png",
              "./usr/share/icons/hicolor/64x64/apps/zeb.png",
              "./usr/share/icons/hicolor/128x128/apps/zeb.png",
              "./usr/share/icons/hicolor/256x256/apps/zeb.png", "./usr/share/doc/zeb/README.md",
              "./usr/share/doc/zeb/copyright", "./usr/share/doc/zeb/changelog.Debian.gz",
              "./usr/share/metainfo/io.github.zeb.Zeb.metainfo.xml",
              "./usr/share/lintian/overrides/zeb"})
            EXPECT_TRUE(contains(list.text, std::string(path) + "\n")) << path;
        EXPECT_TRUE(contains(list.text, "-rwxr-xr-x root/root")) << "an executable program";
    }
    {
        SCOPED_TRACE("the control fields, as dpkg-deb -f reads them");
        auto field = [&](const std::string& name) {
            const Output o = run("dpkg-deb -f '" + deb + "' " + name);
            EXPECT_EQ(o.status, 0) << name << ": " << o.text;
            return o.text;
        };
        EXPECT_EQ(field("Package"), "zeb\n");
        EXPECT_EQ(field("Version"), std::string(zeb::programVersion) + "-1\n");
        EXPECT_EQ(field("Section"), "games\n");
        EXPECT_EQ(field("Architecture"), run("dpkg --print-architecture").text);
        EXPECT_TRUE(contains(field("Maintainer"), "<")) << "a name and an address";
        const std::string depends = field("Depends");
        for (const char* library : {"libsdl2-2.0-0", "libpng16-16", "libc6"})
            EXPECT_TRUE(contains(depends, library)) << depends;
        // SDL reaches the display itself: the program needs no X library of its own.
        EXPECT_FALSE(contains(depends, "libxcb")) << depends;
        const std::string description = field("Description");
        EXPECT_TRUE(contains(description, "Zeb the Brumbel")) << description;
        // The long description is wrapped into lines a package tool can show.
        std::istringstream lines(description);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
    {
        // Unpacked as dpkg would install it, the program starts and plays
        // headless, and the files beside it are what a desktop needs.
        SCOPED_TRACE("unpacked with dpkg -x");
        const std::string root = dir + "/root";
        const Output unpacked = run("dpkg -x '" + deb + "' '" + root + "'");
        ASSERT_EQ(unpacked.status, 0) << unpacked.text;
        const std::string program = root + "/usr/games/zeb";
        const Output version = run("'" + program + "' --version");
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.text, std::string("zeb ") + zeb::programVersion + "\n");
        const Output played = run("cd '" + dir + "' && '" + program +
                                  "' --headless --stop-at 11000 --screenshot title.png");
        EXPECT_EQ(played.status, 0) << played.text;
        EXPECT_EQ(pngSize(readFile(dir + "/title.png")), std::make_pair(320, 200));

        const std::string desktop = readFile(root + "/usr/share/applications/zeb.desktop");
        for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=Zeb\n",
                                 "\nExec=zeb --user-data\n", "\nIcon=zeb\n", "\nCategories=Game;"})
            EXPECT_TRUE(contains(desktop, line)) << line;
        for (int size : {32, 48, 64, 128, 256}) {
            const std::string s = std::to_string(size);
            EXPECT_EQ(pngSize(readFile(root + "/usr/share/icons/hicolor/" + s + "x" + s +
                                       "/apps/zeb.png")),
                      std::make_pair(size, size));
        }
        // The README as the repository has it, with every picture it shows
        // beside it where its links lead.
        const std::string doc = root + "/usr/share/doc/zeb/";
        const std::string readme = readFile(doc + "README.md");
        EXPECT_EQ(readme, readFile(std::string(ZEB_SOURCE_DIR) + "/README.md"));
        int pictures = 0;
        for (std::size_t at = readme.find("docs/pictures/"); at != std::string::npos;
             at = readme.find("docs/pictures/", at + 1), ++pictures) {
            const std::string picture = readme.substr(at, readme.find(".png", at) + 4 - at);
            EXPECT_NE(pngSize(readFile(doc + picture)).first, 0) << picture;
        }
        EXPECT_GE(pictures, 10);
        const Output manual = run("gzip -dc '" + root + "/usr/share/man/man6/zeb.6.gz'");
        EXPECT_EQ(manual.status, 0);
        EXPECT_TRUE(contains(manual.text, ".TH ZEB 6")) << manual.text.substr(0, 200);

        // The licence, in Debian's machine-readable copyright format, and the
        // package's changelog.
        const std::string copyright = readFile(root + "/usr/share/doc/zeb/copyright");
        EXPECT_EQ(copyright.rfind("Format: https://www.debian.org/doc/packaging-manuals/"
                                  "copyright-format/1.0/\n",
                                  0),
                  0u);
        for (const char* line : {"\nFiles: *\n", "\nCopyright: 2026 The Zeb authors\n",
                                 "\nLicense: Expat\n Permission is hereby granted, free of charge",
                                 "\n .\n THE SOFTWARE IS PROVIDED \"AS IS\""})
            EXPECT_TRUE(contains(copyright, line)) << line;
        const std::string license = readFile(std::string(ZEB_SOURCE_DIR) + "/LICENSE");
        EXPECT_EQ(license.rfind("MIT License\n\nCopyright (c) 2026 The Zeb authors\n", 0), 0u);
        const Output changelog =
            run("gzip -dc '" + root + "/usr/share/doc/zeb/changelog.Debian.gz'");
        EXPECT_EQ(
            changelog.text.rfind(
                std::string("zeb (") + zeb::programVersion + "-1) unstable; urgency=medium\n", 0),
            0u)
            << changelog.text;
        EXPECT_TRUE(
            contains(changelog.text,
                     "\n -- " + run("dpkg-deb -f '" + deb + "' Maintainer").text.substr(0, 10)));

        // What a software centre reads of the game.
        const Output appstream = run("appstreamcli validate --no-net '" + root +
                                     "/usr/share/metainfo/io.github.zeb.Zeb.metainfo.xml'");
        EXPECT_EQ(appstream.status, 0) << appstream.text;

        // The program as Debian hardens a package's: fortified library calls,
        // the stack protector, read-only relocations bound at start; stripped.
        // A sanitizer build packs its own program, which checks far more
        // than the hardening and is built without it.
#ifdef ZEB_HARDENED
        const Output dynamic = run("readelf -dW '" + program + "'");
        EXPECT_TRUE(contains(dynamic.text, "BIND_NOW")) << dynamic.text;
        EXPECT_TRUE(contains(run("readelf -lW '" + program + "'").text, "GNU_RELRO"));
        const Output symbols = run("nm -D '" + program + "'");
        EXPECT_TRUE(contains(symbols.text, "__stack_chk_fail")) << "no stack protector";
        EXPECT_TRUE(contains(symbols.text, "_chk@")) << "no fortified call";
#endif
        EXPECT_TRUE(contains(run("file -b '" + program + "'").text, ", stripped"));
    }
    {
        // Debian's own checker finds nothing wrong: no error, no warning.
        SCOPED_TRACE("lintian");
        const Output lintian = run("lintian --tag-display-limit 0 '" + deb + "'");
        ASSERT_NE(lintian.status, 127) << "lintian is not installed";
        std::istringstream lines(lintian.text);
        int complaints = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) ++complaints;
        EXPECT_EQ(complaints, 0) << lintian.text;
    }
    run("rm -rf '" + dir + "'");
}

// The manual page has every section and every key of the key table (its
// options are held to the option table by tests/program/cli_test.cpp).
TEST(Manual, HasEverySectionAndEveryKey) {
    const std::string page = readFile(std::string(ZEB_BUILD_DIR) + "/zeb.6");
    for (const char* section : {".SH NAME\n", ".SH SYNOPSIS\n", ".SH DESCRIPTION\n",
                                ".SH OPTIONS\n", ".SH KEYS\n", ".SH FILES\n", ".SH EXIT STATUS\n"})
        EXPECT_TRUE(contains(page, section)) << section;
    EXPECT_TRUE(contains(page, "HS.DAT"));
    for (const zeb::KeySpec& k : zeb::keyTable)
        EXPECT_TRUE(contains(page, std::string(".B ") + k.keys + "\n")) << k.keys;
    // man itself reads it without a complaint.
    const Output shown = run("{ MANWIDTH=80 man --warnings -l '" + std::string(ZEB_BUILD_DIR) +
                             "/zeb.6' >/dev/null; }");
    if (shown.status != 127) {
        EXPECT_EQ(shown.text, "") << shown.text;
    }
}

}  // namespace
