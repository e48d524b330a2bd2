// Draws the program's icon from the game's own hero sprite: the sprite is
// built by the real start-up code (loadRoomTables draws and captures it) and
// written scaled up, in its palette-0 colours on a transparent background.
//   zeb_make_icon DIR SIZE...          writes DIR/SIZExSIZE/zeb.png for each size
//   zeb_make_icon --source FILE SIZE   writes FILE, the icon the window carries
//                                      (host/sdl/window_icon.h), built into the program
//   zeb_make_icon --ico FILE SIZE...   writes FILE, a Windows icon holding the
//                                      picture at each size as a PNG, which
//                                      the Windows program carries as its icon
//   zeb_make_icon --web DIR            writes the page's icons into DIR (data/web):
//                                      favicon.png, icon-192.png and icon-512.png on
//                                      a transparent background, and on the game's
//                                      black icon-maskable-512.png and
//                                      apple-touch-icon.png (180), which a phone cuts
//                                      to its own shape
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "screenshot/png_writer.h"
#include "world/game_state.h"
#include "world/room_data.h"

namespace {

using namespace zeb;

constexpr int heroWidth = 7;
constexpr int heroHeight = 12;

// The state and the machine are big; they live outside the stack.
GameState game;
Machine machine;

// How an icon is cut: on a transparent background, the sprite filling
// about fifteen sixteenths of its height; or whole, on the game's black
// background, the sprite inside the circle of four fifths of its width that
// every phone's mask keeps (a maskable icon's safe zone).
enum class IconShape { transparent, maskable };

// The icon at `size` as 8-bit RGBA rows.
std::vector<std::uint8_t> drawIcon(int size, IconShape shape = IconShape::transparent) {
    // Whole-number blocks, so the sprite's pixels stay sharp. The safe
    // circle's radius is 2/5 of the size; the sprite's half diagonal at
    // scale 1 is sqrt(3.5^2 + 6^2), about 6.95.
    const int scale = shape == IconShape::transparent ? (size - size / 16) / heroHeight
                                                      : static_cast<int>(size * 0.4 / 6.946);
    const int left = (size - heroWidth * scale) / 2;
    const int top = (size - heroHeight * scale) / 2;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4, 0);
    if (shape == IconShape::maskable) {
        const std::uint32_t paper = displayedColour(machine.screen, 0);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = static_cast<std::uint8_t>(paper >> 16);
            rgba[i + 1] = static_cast<std::uint8_t>(paper >> 8);
            rgba[i + 2] = static_cast<std::uint8_t>(paper);
            rgba[i + 3] = 255;
        }
    }
    for (int y = 0; y < heroHeight * scale; ++y) {
        for (int x = 0; x < heroWidth * scale; ++x) {
            const int colour = pointColour(machine.screen, x / scale, y / scale);
            if (colour == 0) continue;  // empty space stays transparent
            const std::uint32_t rgb = displayedColour(machine.screen, colour);
            std::uint8_t* p =
                rgba.data() + (static_cast<std::size_t>(top + y) * size + left + x) * 4;
            p[0] = static_cast<std::uint8_t>(rgb >> 16);
            p[1] = static_cast<std::uint8_t>(rgb >> 8);
            p[2] = static_cast<std::uint8_t>(rgb);
            p[3] = 255;
        }
    }
    return rgba;
}

// The window's icon as a table of 0xAARRGGBB pixels, for the program itself.
bool writeIconSource(const std::string& path, int size) {
    const std::vector<std::uint8_t> rgba = drawIcon(size);
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    std::fprintf(f, "// Written by zeb_make_icon from the hero sprite; do not edit.\n");
    std::fprintf(f, "#include \"host/sdl/window_icon.h\"\n\nnamespace zeb {\n\n");
    std::fprintf(f, "const int windowIconSize = %d;\n", size);
    std::fprintf(f, "const std::uint32_t windowIconPixels[%d] = {", size * size);
    for (int i = 0; i < size * size; ++i) {
        const std::uint8_t* p = rgba.data() + static_cast<std::size_t>(i) * 4;
        const std::uint32_t argb =
            std::uint32_t(p[3]) << 24 | std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
        std::fprintf(f, "%s0x%08x,", i % 8 == 0 ? "\n    " : " ", argb);
    }
    std::fprintf(f, "\n};\n\n}  // namespace zeb\n");
    const bool ok = std::fclose(f) == 0;
    if (!ok) std::fprintf(stderr, "zeb_make_icon: cannot write %s\n", path.c_str());
    return ok;
}

bool writeIconFile(const std::string& path, int size, IconShape shape) {
    const std::vector<std::uint8_t> rgba = drawIcon(size, shape);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    bool ok = writePng(f, size, size, PngFormat::rgba, rgba.data());
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "zeb_make_icon: cannot write %s\n", path.c_str());
    return ok;
}

// The icon at `size` as the bytes of a PNG file.
bool pngBytes(int size, std::string& bytes) {
    const std::vector<std::uint8_t> rgba = drawIcon(size);
    std::FILE* f = std::tmpfile();
    if (f == nullptr) return false;
    bool ok = writePng(f, size, size, PngFormat::rgba, rgba.data()) && std::fflush(f) == 0;
    std::rewind(f);
    char buffer[4096];
    for (std::size_t n; ok && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.append(buffer, n);
    ok = ok && std::ferror(f) == 0 && !bytes.empty();
    std::fclose(f);
    return ok;
}

void putLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// An .ico file: a directory of the pictures (a width or height of 256 is
// written as 0), then each picture whole; Windows Vista and later read
// PNG pictures in it.
bool writeIco(const std::string& path, const std::vector<int>& sizes) {
    std::string directory;
    std::string pictures;
    putLittle(directory, 0, 2);
    putLittle(directory, 1, 2);  // an icon, not a cursor
    putLittle(directory, static_cast<std::uint32_t>(sizes.size()), 2);
    const std::size_t firstOffset = 6 + 16 * sizes.size();
    for (const int size : sizes) {
        std::string png;
        if (size > 256 || !pngBytes(size, png)) {
            std::fprintf(stderr, "zeb_make_icon: cannot draw the %d-pixel picture\n", size);
            return false;
        }
        putLittle(directory, static_cast<std::uint32_t>(size % 256), 1);
        putLittle(directory, static_cast<std::uint32_t>(size % 256), 1);
        putLittle(directory, 0, 2);   // no palette, reserved
        putLittle(directory, 1, 2);   // planes
        putLittle(directory, 32, 2);  // bits a pixel
        putLittle(directory, static_cast<std::uint32_t>(png.size()), 4);
        putLittle(directory, static_cast<std::uint32_t>(firstOffset + pictures.size()), 4);
        pictures += png;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    bool ok = std::fwrite(directory.data(), 1, directory.size(), f) == directory.size() &&
              std::fwrite(pictures.data(), 1, pictures.size(), f) == pictures.size();
    if (std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "zeb_make_icon: cannot write %s\n", path.c_str());
    return ok;
}

bool writeIcon(const std::string& dir, int size) {
    const std::string folder = dir + "/" + std::to_string(size) + "x" + std::to_string(size);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return writeIconFile(folder + "/zeb.png", size, IconShape::transparent);
}

// The page's icons: what its manifest, its favicon and phones' home
// screens name.
bool writeWebIcons(const std::string& dir) {
    struct WebIcon {
        const char* name;
        int size;
        IconShape shape;
    };
    constexpr WebIcon icons[] = {
        {"favicon.png", 32, IconShape::transparent},
        {"icon-192.png", 192, IconShape::transparent},
        {"icon-512.png", 512, IconShape::transparent},
        {"icon-maskable-512.png", 512, IconShape::maskable},
        {"apple-touch-icon.png", 180, IconShape::maskable},
    };
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    for (const WebIcon& icon : icons) {
        if (!writeIconFile(dir + "/" + icon.name, icon.size, icon.shape)) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const bool source = argc == 4 && mode == "--source";
    const bool ico = argc >= 4 && mode == "--ico";
    const bool web = argc == 3 && mode == "--web";
    if (argc < 3 || (!mode.empty() && mode[0] == '-' && !source && !ico && !web)) {
        std::fprintf(stderr,
                     "usage: zeb_make_icon DIR SIZE... | zeb_make_icon --source FILE SIZE | "
                     "zeb_make_icon --ico FILE SIZE... | zeb_make_icon --web DIR\n");
        return 2;
    }
    // As at start-up: the graphics mode with palette 0 on black, then the
    // tables, which draw and capture every sprite.
    setScreenMode(machine.screen, ScreenMode::graphicsMode);
    clearScreen(machine.screen);
    setColour(machine.screen, 0, 0);
    loadRoomTables(game, machine);

    // The hero alone at the top left of a cleared screen.
    clearScreen(machine.screen);
    putBlock(machine.screen, 0, 0, game.spriteHero);

    if (web) return writeWebIcons(argv[2]) ? 0 : 1;
    if (source) {
        const int size = std::atoi(argv[3]);
        return size >= heroHeight && size <= 1024 && writeIconSource(argv[2], size) ? 0 : 1;
    }
    if (ico) {
        std::vector<int> sizes;
        for (int i = 3; i < argc; ++i) {
            sizes.push_back(std::atoi(argv[i]));
            if (sizes.back() < heroHeight || sizes.back() > 256) return 1;
        }
        return writeIco(argv[2], sizes) ? 0 : 1;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < heroHeight || size > 1024 || !writeIcon(argv[1], size)) return 1;
    }
    return 0;
}
