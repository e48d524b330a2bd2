#include "world/state_dump.h"

#include <string>
#include <type_traits>
#include <utility>

#include "machine/machine.h"
#include "machine/script_names.h"
#include "world/float_text.h"
#include "world/game_state.h"

namespace zeb {

namespace {

// ---- The table --------------------------------------------------------------

// How a value of type E is written; a type the dump does not know stops the build.
template <class E>
constexpr FieldKind kindOf() {
    if constexpr (std::is_same_v<E, float>) return FieldKind::number;
    else if constexpr (std::is_same_v<E, int>) return FieldKind::whole;
    else if constexpr (std::is_same_v<E, unsigned>) return FieldKind::wholeUnsigned;
    else if constexpr (std::is_same_v<E, const char*>) return FieldKind::word;
    else if constexpr (std::is_same_v<E, std::string>) return FieldKind::text;
    else if constexpr (std::is_same_v<E, SpriteBlock> || std::is_same_v<E, RoomExits>)
        return FieldKind::leftOut;
    else static_assert(sizeof(E) == 0, "a field of a type the state dump cannot write");
}

// Element (row, column) of the field; a single value ignores both indexes.
template <auto Member>
const void* elementOf(const GameState& g, int row, int column) {
    const auto& v = g.*Member;
    using T = std::remove_cvref_t<decltype(v)>;
    if constexpr (std::rank_v<T> == 2) return &v[row][column];
    else if constexpr (std::rank_v<T> == 1) return &v[row];
    else return &v;
}

template <auto Member>
constexpr StateField field(const char* name) {
    using T = std::remove_cvref_t<decltype(std::declval<const GameState&>().*Member)>;
    static_assert(std::rank_v<T> <= 2, "the dump writes arrays of one or two dimensions");
    constexpr int rows = std::rank_v<T> >= 1 ? static_cast<int>(std::extent_v<T, 0>) - 1 : 0;
    constexpr int columns = std::rank_v<T> == 2 ? static_cast<int>(std::extent_v<T, 1>) - 1 : 0;
    return {
        name, kindOf<std::remove_all_extents_t<T>>(), rows, columns, sizeof(T), elementOf<Member>};
}

// The field's own name is its name in the dump; a field renamed in the code
// keeps the name the dump has always given it, with ZEB_FIELD_AS.
#define ZEB_FIELD(member) field<&GameState::member>(#member)
#define ZEB_FIELD_AS(member, dumpName) field<&GameState::member>(dumpName)

// clang-format off
constexpr StateField fields[] = {
    // Room and game progress
    ZEB_FIELD(room), ZEB_FIELD(level), ZEB_FIELD(typedCode), ZEB_FIELD(roomsToSkip),
    ZEB_FIELD(dataToken),
    // Zeb
    ZEB_FIELD(heroX), ZEB_FIELD(heroY), ZEB_FIELD(heroDx), ZEB_FIELD(heroDy), ZEB_FIELD(heroState),
    ZEB_FIELD(fallHeight),
    // Robots
    ZEB_FIELD(robotX), ZEB_FIELD(robotY), ZEB_FIELD(robotDir), ZEB_FIELD(robotTurn),
    ZEB_FIELD(beamCapped), ZEB_FIELD(beamDir), ZEB_FIELD(beamLength), ZEB_FIELD(beamStartX),
    ZEB_FIELD(beamColour),
    // Items, counters and score
    ZEB_FIELD(itemCount), ZEB_FIELD(itemsTaken), ZEB_FIELD(oxygenTicks), ZEB_FIELD(room1Counter),
    ZEB_FIELD(score), ZEB_FIELD(lives), ZEB_FIELD(livesShown), ZEB_FIELD(bonusSteps),
    // Room devices
    ZEB_FIELD(moverX1), ZEB_FIELD(moverX2), ZEB_FIELD(moverX3), ZEB_FIELD(elevatorDir),
    ZEB_FIELD(shaftCentreX),
    // Settings and input
    ZEB_FIELD(soundOn), ZEB_FIELD(controlMode), ZEB_FIELD(stickX), ZEB_FIELD(stickY), ZEB_FIELD(key),
    ZEB_FIELD_AS(robotsFire, "diffA"), ZEB_FIELD_AS(robotsTurnToHero, "diffB"),
    ZEB_FIELD_AS(robotStep, "diffC"), ZEB_FIELD_AS(beamReach, "diffD"),
    // High scores
    ZEB_FIELD(hiScore), ZEB_FIELD(hiName), ZEB_FIELD(nameColumn),
    // Built-in tables
    ZEB_FIELD(heroStartX), ZEB_FIELD(heroStartY), ZEB_FIELD(robotStartX), ZEB_FIELD(robotStartY),
    ZEB_FIELD(roomItemCount), ZEB_FIELD(itemX), ZEB_FIELD(itemY), ZEB_FIELD(roomName),
    ZEB_FIELD(drawHero), ZEB_FIELD(drawRobot), ZEB_FIELD(drawKey),
    ZEB_FIELD_AS(drawFallDeath, "drawSprite4"), ZEB_FIELD(drawMover),
    ZEB_FIELD_AS(drawOxygenDeath, "drawSprite7"), ZEB_FIELD(livesIconDraw),
    // Sprites: pictures, not values, left out
    ZEB_FIELD(spriteHero), ZEB_FIELD(spriteRobot), ZEB_FIELD(spriteKey),
    ZEB_FIELD(spriteFallDeath), ZEB_FIELD(spriteHeroPut), ZEB_FIELD(spriteMover),
    ZEB_FIELD(spriteOxygenDeath),
    // Scratch fields (j also counts the frames of a jump)
    ZEB_FIELD(i), ZEB_FIELD(j), ZEB_FIELD(workString), ZEB_FIELD(scratchN), ZEB_FIELD(floorFlag),
    ZEB_FIELD(geomY), ZEB_FIELD(geomEnd), ZEB_FIELD(slideLength), ZEB_FIELD(ladderString),
    ZEB_FIELD(halftimeTick),
    // Where the run stands; the room exits are hand-overs, left out
    ZEB_FIELD(dataPosition), ZEB_FIELD(nextGeometryBlock), ZEB_FIELD(rndState), ZEB_FIELD(screen),
    ZEB_FIELD(exits),
};
// clang-format on

#undef ZEB_FIELD
#undef ZEB_FIELD_AS

// ---- Writing ----------------------------------------------------------------

// Numbers in the shortest plain decimal form that reads back as the same
// float: a score of 100000 is "100000", never "1e+05".
void number(std::FILE* f, const char* name, float v) {
    char text[64];
    shortestFixed(v, text, sizeof text);
    std::fprintf(f, "%s %s\n", name, text);
}

void whole(std::FILE* f, const char* name, long long v) { std::fprintf(f, "%s %lld\n", name, v); }

void word(std::FILE* f, const char* name, const char* v) { std::fprintf(f, "%s %s\n", name, v); }

// Strings in double quotes, escaping the quote, the backslash and every byte
// outside 32-126.
void text(std::FILE* f, const char* name, const std::string& v) {
    std::fprintf(f, "%s \"", name);
    for (char ch : v) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') std::fprintf(f, "\\%c", c);
        else if (c < 32 || c > 126) std::fprintf(f, "\\x%02X", c);
        else std::fputc(c, f);
    }
    std::fputs("\"\n", f);
}

void value(std::FILE* f, const char* label, FieldKind kind, const void* v) {
    switch (kind) {
        case FieldKind::number: number(f, label, *static_cast<const float*>(v)); break;
        case FieldKind::whole: whole(f, label, *static_cast<const int*>(v)); break;
        case FieldKind::wholeUnsigned: whole(f, label, *static_cast<const unsigned*>(v)); break;
        case FieldKind::word: {
            const char* w = *static_cast<const char* const*>(v);
            word(f, label, w != nullptr ? w : "");
            break;
        }
        case FieldKind::text: text(f, label, *static_cast<const std::string*>(v)); break;
        case FieldKind::leftOut: break;
    }
}

// A single value by its name, an array element by element from index 1:
// robotX(1), itemX(2,5).
void writeField(std::FILE* f, const StateField& s, const GameState& g) {
    if (s.kind == FieldKind::leftOut) return;
    if (s.rows == 0) {
        value(f, s.name, s.kind, s.at(g, 0, 0));
        return;
    }
    char label[64];
    for (int r = 1; r <= s.rows; ++r) {
        if (s.columns == 0) {
            std::snprintf(label, sizeof label, "%s(%d)", s.name, r);
            value(f, label, s.kind, s.at(g, r, 0));
            continue;
        }
        for (int c = 1; c <= s.columns; ++c) {
            std::snprintf(label, sizeof label, "%s(%d,%d)", s.name, r, c);
            value(f, label, s.kind, s.at(g, r, c));
        }
    }
}

}  // namespace

std::span<const StateField> stateFields() { return fields; }

bool writeStateDump(std::FILE* f, const GameState& g, const Machine& m) {
    for (const StateField& s : fields) writeField(f, s, g);

    // The machine
    char clock[32];
    formatCounts(m.clockUs, clock, sizeof clock);
    word(f, "clock", clock);
    const Surface& s = m.screen;
    word(f, "screenMode", s.mode == ScreenMode::graphicsMode ? "graphics" : "text80");
    whole(f, "background", s.background);
    whole(f, "palette", s.palette);
    whole(f, "bright", s.bright ? 1 : 0);
    whole(f, "cursorRow", s.cursorRow);
    whole(f, "cursorColumn", s.cursorColumn);
    whole(f, "lastPointX", s.lastPointX);
    whole(f, "lastPointY", s.lastPointY);
    whole(f, "drawColour", s.drawColour);
    word(f, "soundMode", soundModeName(m.sound));

    return std::fflush(f) == 0 && std::ferror(f) == 0;
}

}  // namespace zeb
