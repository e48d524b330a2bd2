#include "world/state_dump.h"

#include <string>

#include "machine/machine.h"
#include "machine/script_names.h"
#include "world/float_text.h"
#include "world/game_state.h"

namespace zeb {

namespace {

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

void numbers(std::FILE* f, const char* name, const float* v, int last) {
    char label[64];
    for (int i = 1; i <= last; ++i) {
        std::snprintf(label, sizeof label, "%s(%d)", name, i);
        number(f, label, v[i]);
    }
}

template <int Columns>
void numbers2(std::FILE* f, const char* name, const float (*v)[Columns], int rows) {
    char label[64];
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c < Columns; ++c) {
            std::snprintf(label, sizeof label, "%s(%d,%d)", name, r, c);
            number(f, label, v[r][c]);
        }
    }
}

void texts(std::FILE* f, const char* name, const std::string* v, int last) {
    char label[64];
    for (int i = 1; i <= last; ++i) {
        std::snprintf(label, sizeof label, "%s(%d)", name, i);
        text(f, label, v[i]);
    }
}

}  // namespace

bool writeStateDump(std::FILE* f, const GameState& g, const Machine& m) {
    // Room and game progress
    number(f, "room", g.room);
    number(f, "level", g.level);
    text(f, "typedCode", g.typedCode);
    number(f, "roomsToSkip", g.roomsToSkip);
    text(f, "dataToken", g.dataToken);

    // Zeb
    number(f, "heroX", g.heroX);
    number(f, "heroY", g.heroY);
    number(f, "heroDx", g.heroDx);
    number(f, "heroDy", g.heroDy);
    number(f, "heroState", g.heroState);
    number(f, "fallHeight", g.fallHeight);

    // Robots
    numbers(f, "robotX", g.robotX, 3);
    numbers(f, "robotY", g.robotY, 3);
    numbers(f, "robotDir", g.robotDir, 3);
    number(f, "robotTurn", g.robotTurn);
    number(f, "beamCapped", g.beamCapped);
    number(f, "beamDir", g.beamDir);
    number(f, "beamLength", g.beamLength);
    number(f, "beamStartX", g.beamStartX);
    number(f, "beamColour", g.beamColour);

    // Items, counters and score
    number(f, "itemCount", g.itemCount);
    number(f, "itemsTaken", g.itemsTaken);
    number(f, "oxygenTicks", g.oxygenTicks);
    number(f, "room1Counter", g.room1Counter);
    number(f, "score", g.score);
    number(f, "lives", g.lives);
    number(f, "livesShown", g.livesShown);
    number(f, "bonusSteps", g.bonusSteps);

    // Room devices
    number(f, "moverX1", g.moverX1);
    number(f, "moverX2", g.moverX2);
    number(f, "moverX3", g.moverX3);
    number(f, "elevatorDir", g.elevatorDir);
    number(f, "shaftCentreX", g.shaftCentreX);

    // Settings and input
    number(f, "soundOn", g.soundOn);
    number(f, "controlMode", g.controlMode);
    number(f, "stickX", g.stickX);
    number(f, "stickY", g.stickY);
    text(f, "key", g.key);
    number(f, "diffA", g.diffA);
    number(f, "diffB", g.diffB);
    number(f, "diffC", g.diffC);
    number(f, "diffD", g.diffD);

    // High scores
    numbers(f, "hiScore", g.hiScore, 6);
    texts(f, "hiName", g.hiName, 6);
    number(f, "nameColumn", g.nameColumn);

    // Built-in tables
    numbers(f, "heroStartX", g.heroStartX, 10);
    numbers(f, "heroStartY", g.heroStartY, 10);
    numbers2(f, "robotStartX", g.robotStartX, 10);
    numbers2(f, "robotStartY", g.robotStartY, 10);
    numbers(f, "roomItemCount", g.roomItemCount, 20);
    numbers2(f, "itemX", g.itemX, 20);
    numbers2(f, "itemY", g.itemY, 20);
    texts(f, "roomName", g.roomName, 6);
    text(f, "drawHero", g.drawHero);
    text(f, "drawRobot", g.drawRobot);
    text(f, "drawKey", g.drawKey);
    text(f, "drawSprite4", g.drawSprite4);
    text(f, "drawMover", g.drawMover);
    text(f, "drawSprite7", g.drawSprite7);
    text(f, "livesIconDraw", g.livesIconDraw);

    // Scratch fields (j also counts the frames of a jump)
    number(f, "i", g.i);
    number(f, "j", g.j);
    text(f, "workString", g.workString);
    number(f, "scratchN", g.scratchN);
    number(f, "floorFlag", g.floorFlag);
    number(f, "geomY", g.geomY);
    number(f, "geomEnd", g.geomEnd);
    number(f, "slideLength", g.slideLength);
    text(f, "ladderString", g.ladderString);
    number(f, "halftimeTick", g.halftimeTick);

    // Where the run stands
    whole(f, "dataPosition", g.dataPosition);
    whole(f, "nextGeometryBlock", g.nextGeometryBlock);
    whole(f, "rndState", static_cast<long long>(g.rndState));
    word(f, "screen", g.screen != nullptr ? g.screen : "");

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
