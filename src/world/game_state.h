// The one record that holds every variable of the game. Numbers are single
// precision and hold whole values in play (robotX takes halves in one
// halftime show); arrays are indexed from 1, index 0 is never used.
// Created with every number 0 and every string empty.
//
// The state dump writes the record from its table of fields (world/
// state_dump.cpp); a test finds a field missing there by the bytes of the
// record it leaves uncovered. So that no field can hide in padding, the
// 4-byte fields come in even numbers between the 8-byte ones (strings,
// pointers, sprites): a new float goes beside another one.
#pragma once

#include <string>

#include "machine/surface.h"
#include "world/step.h"

namespace zeb {

struct GameState {
    // Room and game progress
    float room = 0;
    float level = 0;
    std::string typedCode;
    std::string dataToken;
    float roomsToSkip = 0;

    // Zeb
    float heroX = 0, heroY = 0;
    float heroDx = 0, heroDy = 0;
    float heroState = 0;
    float fallHeight = 0;

    // Robots (capacity 3)
    float robotX[4] = {};
    float robotY[4] = {};
    float robotDir[4] = {};
    float robotTurn = 0;
    float beamCapped = 0;
    float beamDir = 0;
    float beamLength = 0;
    float beamStartX = 0;
    float beamColour = 0;

    // Items
    float itemCount = 0;
    float itemsTaken = 0;

    // Counters and score
    float oxygenTicks = 0;
    float room1Counter = 0;
    float score = 0;
    float lives = 0;
    float livesShown = 0;
    float bonusSteps = 0;

    // Room devices
    float moverX1 = 0, moverX2 = 0, moverX3 = 0;
    float elevatorDir = 0;
    float shaftCentreX = 0;

    // Settings and input
    float soundOn = 0;
    float controlMode = 0;
    float stickX = 0, stickY = 0;
    std::string key;

    // How the robots play: the level's four difficulty values, and their
    // random source, a 24-bit generator that starts at 5 and is never
    // reseeded.
    float diffA = 0, diffB = 0, diffC = 0, diffD = 0;
    unsigned rndState = 5;

    // High scores (capacity 6: slot 6 takes the entry pushed out)
    float hiScore[7] = {};
    std::string hiName[7];
    float nameColumn = 0;

    // Built-in tables, filled once at start-up
    float heroStartX[11] = {};
    float heroStartY[11] = {};
    float robotStartX[11][4] = {};
    float robotStartY[11][4] = {};
    float roomItemCount[21] = {};
    float itemX[21][21] = {};
    float itemY[21][21] = {};
    std::string roomName[7];
    std::string drawHero, drawRobot, drawKey, drawSprite4, drawMover, drawSprite7;
    std::string livesIconDraw;

    // Sprites, with the storage the game owns for each
    SpriteBlock spriteHero{{}, 164};
    SpriteBlock spriteRobot{{}, 164};
    SpriteBlock spriteKey{{}, 164};
    SpriteBlock sprite4{{}, 204};
    SpriteBlock spriteHeroPut{{}, 164};
    SpriteBlock spriteMover{{}, 52};
    SpriteBlock sprite7{{}, 164};

    // Scratch fields; j also counts the frames of a jump
    float i = 0, j = 0;
    std::string workString;
    float scratchN = 0;
    float floorFlag = 0;
    float geomY = 0, geomEnd = 0, slideLength = 0;
    float halftimeTick = 0;
    std::string ladderString;

    // The reading position in the built-in tables, and the number (1-6) of
    // the geometry block the next room drawing reads.
    int dataPosition = 0;
    int nextGeometryBlock = 1;

    // Where play hands over when a room is left for good: the shell's
    // screens, named by the shell at start-up.
    RoomExits exits;

    // Where the run stands, for the state dump: "startUp", "title", "menu", ...
    const char* screen = "startUp";
};

}  // namespace zeb
