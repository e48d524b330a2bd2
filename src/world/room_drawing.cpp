// Drawing a room from scratch. The picture is the collision map: platforms
// and floors in floorColour, ladders in ladderColour, slides and elevator
// shafts in slideColour, exactly as play reads them back.
#include "world/room_drawing.h"

#include <string>

#include "machine/draw_commands.h"
#include "machine/machine.h"
#include "world/game_state.h"
#include "world/room_data.h"
#include "world/shapes.h"
#include "world/vocabulary.h"

namespace zeb {

namespace {

constexpr std::string_view ladderSection = "R6D3L6U3D3";

// Rails and rungs from yTop in sections of three rows, as many as start at
// or above yBottom, then the extra rung on yBottom that Zeb climbs up by.
void drawLadder(GameState& g, Machine& m, int x, int yTop, int yBottom) {
    const int sections = yBottom >= yTop ? (yBottom - yTop) / 3 + 1 : 0;
    // The pen is placed in colour 2; the first move paints that pixel in 1.
    drawLadderBoxes(g, m, x, yTop, ladderColour, sections, 2);
    drawLine(m.screen, x, yBottom, x + 6, yBottom, ladderColour);
}

// Three parallel lines two columns apart, with a bar across the top and the
// bottom; direction 0 makes poles, -1 and 1 diagonals.
void drawSlide(Machine& m, int x, int y, int length, int direction) {
    const int dx = length * direction;
    for (int i = x; i <= x + 4; i += 2) drawLine(m.screen, i, y, i + dx, y + length, slideColour);
    drawLine(m.screen, x, y, x + 4, y, slideColour);
    drawLine(m.screen, x + dx, y + length, x + dx + 4, y + length, slideColour);
}

// The records of one section up to its closing 999, drawn in data order.
void drawSection(GameState& g, Machine& m) {
    const char marker = g.dataToken.size() == 1 ? g.dataToken[0] : '\0';
    for (;;) {
        g.scratchN = readDataNumber(g);
        if (g.scratchN == 999) return;
        g.geomY = readDataNumber(g);
        if (marker == 'S') {
            g.slideLength = readDataNumber(g);
            g.beamDir = readDataNumber(g);
            drawSlide(m, roundValue(g.scratchN), roundValue(g.geomY), roundValue(g.slideLength),
                      roundValue(g.beamDir));
            continue;
        }
        g.geomEnd = readDataNumber(g);
        if (marker == 'P')
            drawPlatform(m, roundValue(g.scratchN), roundValue(g.geomY), roundValue(g.geomEnd));
        else drawLadder(g, m, roundValue(g.scratchN), roundValue(g.geomY), roundValue(g.geomEnd));
    }
}

void drawGeometryBlock(GameState& g, Machine& m) {
    readGeometryBlock(g);
    g.floorFlag = readDataNumber(g);
    if (g.floorFlag == 1) drawLine(m.screen, 0, 191, 319, 191, floorColour);
    for (;;) {
        g.dataToken = readDataText(g);
        if (g.dataToken != "P" && g.dataToken != "L" && g.dataToken != "S") return;  // "E"
        drawSection(g, m);
    }
}

constexpr const char* specialRoomText[] = {
    "   Welcome to the SPECIAL Room !!! This",
    "is a secret coridoor between rooms. You",
    "may get many extra men & points here...",
    "when you first start this program , you",
    "may start on any room by typing the ",
    "Following....",
    "",
    "             ZEBn",
    "",
    "   Where n equals the room number.",
    "Then press `P' to start in that room.",
};

// The special room is fixed drawing: a floor with two gaps, a full-width
// platform, the message about start codes and one long ladder.
void drawSpecialRoom(GameState& g, Machine& m) {
    drawLine(m.screen, 0, 191, 50, 191, floorColour);
    drawLine(m.screen, 60, 191, 260, 191, floorColour);
    drawLine(m.screen, 270, 191, 319, 191, floorColour);
    drawPlatform(m, -1, 140, 320);  // from wall to wall, both rows
    locate(m.screen, 1, 1, 0);
    for (const char* line : specialRoomText) printText(m.screen, {line}, Ending::newline);
    g.ladderString.clear();
    for (int k = 0; k < 14; ++k) g.ladderString += ladderSection;
    g.workString = "C1";
    g.workString += g.ladderString;
    setPixel(m.screen, 157, 141, ladderColour);
    drawCommands(m.screen, g.workString);
    drawLine(m.screen, 157, 178, 163, 178,
             ladderColour);  // the rung Zeb climbs up by from the floor
}

}  // namespace

void drawRoom(GameState& g, Machine& m) {
    clearScreen(m.screen);
    switch (roundValue(g.room)) {
        case 3:
            // The elevator shafts go first; the platforms are drawn over them.
            drawBox(m.screen, 52, 50, 68, 189, shaftColour);
            drawBox(m.screen, 152, 50, 168, 189, shaftColour);
            drawBox(m.screen, 252, 50, 268, 189, shaftColour);
            break;
        case 5:
            // The movers are drawn at their starts, whatever moverX1-3 hold.
            for (const MoverTrack& t : moverTracks)
                putBlock(m.screen, roundValue(t.startX), t.y, g.spriteMover);
            drawLine(m.screen, 157, 81, 203, 74);  // the ramp, in the default colour 3
            drawLine(m.screen, 157, 82, 203, 75);
            break;
        case 6: drawSpecialRoom(g, m); return;  // reads no geometry block
        default: break;
    }
    drawGeometryBlock(g, m);
}

}  // namespace zeb
