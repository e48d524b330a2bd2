// Reading the built-in tables: one reading position over the sequence of
// items, the start-up load into GameState, and the cursor over the five
// room geometry blocks.
#include "world/room_data.h"

#include <array>

#include "machine/diagnostics.h"
#include "machine/machine.h"
#include "world/game_state.h"
#include "world/room_tables.h"
#include "world/sprites.h"

namespace zeb {

namespace {

constexpr int roomCount = 6;
constexpr int robotCount = 3;
constexpr int geometryBlockCount = 5;

// Where each geometry block begins in the sequence (index 1-5), found once
// by walking past the start-up tables and counting the "E" markers.
const std::array<int, geometryBlockCount + 1>& geometryBlockStarts() {
    static const std::array<int, geometryBlockCount + 1> starts = [] {
        std::array<int, geometryBlockCount + 1> s{};
        // Seven strings, hero starts, robot starts and names come before the
        // item counts; the item positions follow them.
        const int countsAt = 7 + 2 * roomCount + 2 * robotCount * roomCount + roomCount;
        int items = 0;
        for (int r = 0; r < roomCount; ++r) {
            int n = 0;
            for (char c : roomDataItems[countsAt + r]) n = n * 10 + (c - '0');
            items += n;
        }
        int position = countsAt + roomCount + 2 * items;
        for (int b = 1; b <= geometryBlockCount; ++b) {
            s[b] = position;
            while (position < roomDataItemCount && roomDataItems[position] != "E") ++position;
            ++position;  // past the "E"
        }
        return s;
    }();
    return starts;
}

// The numbers of the tables are whole, possibly negative.
bool parseNumber(std::string_view text, float& value) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    if (at == text.size()) return false;
    float v = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9') return false;
        v = v * 10 + static_cast<float>(text[at] - '0');
    }
    value = negative ? -v : v;
    return true;
}

void readString(GameState& g, std::string& field) { field = readDataText(g); }

}  // namespace

std::string_view readDataText(GameState& g) {
    if (g.dataPosition < 0 || g.dataPosition >= roomDataItemCount)
        internalError("room data read past its end (position %d)", g.dataPosition);
    return roomDataItems[g.dataPosition++];
}

float readDataNumber(GameState& g) {
    const int at = g.dataPosition;
    const std::string_view text = readDataText(g);
    float value = 0;
    if (!parseNumber(text, value))
        internalError("room data item %d is \"%.*s\", not a number", at,
                      static_cast<int>(text.size()), text.data());
    return value;
}

void loadRoomTables(GameState& g, Machine& m) {
    g.dataPosition = 0;

    // Each sprite is drawn and captured as soon as its string is read, on a
    // cleared screen; the inverted hero is made from the hero block.
    readString(g, g.drawHero);
    buildSprite(g, m, SpriteId::hero);
    clearScreen(m.screen);
    readString(g, g.drawRobot);
    buildSprite(g, m, SpriteId::robot);
    clearScreen(m.screen);
    readString(g, g.drawKey);
    buildSprite(g, m, SpriteId::key);
    clearScreen(m.screen);
    readString(g, g.drawFallDeath);
    buildSprite(g, m, SpriteId::fallDeath);
    clearScreen(m.screen);
    buildSprite(g, m, SpriteId::heroPut);
    clearScreen(m.screen);
    readString(g, g.drawMover);
    buildSprite(g, m, SpriteId::mover);
    clearScreen(m.screen);
    readString(g, g.drawOxygenDeath);
    buildSprite(g, m, SpriteId::oxygenDeath);
    readString(g, g.livesIconDraw);  // drawn directly for each spare man, never captured

    for (int r = 1; r <= roomCount; ++r) {
        g.heroStartX[r] = readDataNumber(g);
        g.heroStartY[r] = readDataNumber(g);
    }
    for (int r = 1; r <= roomCount; ++r) {
        for (int k = 1; k <= robotCount; ++k) {
            g.robotStartX[r][k] = readDataNumber(g);
            g.robotStartY[r][k] = readDataNumber(g);
        }
    }
    for (int r = 1; r <= roomCount; ++r) readString(g, g.roomName[r]);
    for (int r = 1; r <= roomCount; ++r) g.roomItemCount[r] = readDataNumber(g);
    for (int r = 1; r <= roomCount; ++r) {
        const int count = roundValue(g.roomItemCount[r]);
        for (int k = 1; k <= count; ++k) {
            g.itemX[r][k] = readDataNumber(g);
            g.itemY[r][k] = readDataNumber(g);
        }
    }
    // The reading position now stands at room 1's geometry block.
}

void rewindRoomData(GameState& g) {
    g.nextGeometryBlock = 1;
    g.dataPosition = geometryBlockStarts()[1];
}

void readGeometryBlock(GameState& g) {
    // Every new game and every cycle after a halftime rewinds first, and the
    // special room reads no block, so a sixth block is never asked for.
    if (g.nextGeometryBlock < 1 || g.nextGeometryBlock > geometryBlockCount)
        internalError("room geometry block %d read; there are only %d", g.nextGeometryBlock,
                      geometryBlockCount);
    g.dataPosition = geometryBlockStarts()[g.nextGeometryBlock];
    ++g.nextGeometryBlock;
}

void skipToRoom(GameState& g, int n) {
    if (n < 1 || n > geometryBlockCount) return;  // names no room a game can start in
    rewindRoomData(g);
    g.typedCode.clear();  // the start code is used up
    g.roomsToSkip = static_cast<float>(n - 1);
    // Passing a block means reading its items up to and including its "E";
    // no number reads as "E".
    int passed = 0;
    while (passed < n - 1) {
        g.dataToken = readDataText(g);
        if (g.dataToken == "E") {
            ++passed;
            ++g.nextGeometryBlock;
        }
    }
}

}  // namespace zeb
