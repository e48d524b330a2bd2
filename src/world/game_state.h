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
    float beamDir = 0;  // room drawing reads a slide's direction into it too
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

    // How the robots play: the level's four difficulty values (applyDifficulty
    // sets them from the level), and their random source, a 24-bit generator
    // that starts at 5 and is never reseeded. The state dump writes the four
    // under their old names, diffA to diffD.
    float robotsFire = 0;        // 1: a robot on Zeb's row may stop and charge a beam
    float robotsTurnToHero = 0;  // 1: a robot on Zeb's row turns towards him
    float robotStep = 0;         // the robots' step in pixels, 1 or 2
    float beamReach = 0;         // the beam's reach in pixels (0 where no robot fires)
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
    // The sprites' drawing strings, in the tables' order. The state dump
    // writes drawFallDeath and drawOxygenDeath under their old names,
    // drawSprite4 and drawSprite7.
    std::string drawHero, drawRobot, drawKey;
    std::string drawFallDeath;  // Zeb crumpled after a fatal fall
    std::string drawMover;
    std::string drawOxygenDeath;  // Zeb drawn in colour 1, out of oxygen
    std::string livesIconDraw;

    // Sprites, with the storage the game owns for each
    SpriteBlock spriteHero{{}, 164};
    SpriteBlock spriteRobot{{}, 164};
    SpriteBlock spriteKey{{}, 164};
    SpriteBlock spriteFallDeath{{}, 204};  // Zeb crumpled after a fatal fall
    SpriteBlock spriteHeroPut{{}, 164};
    SpriteBlock spriteMover{{}, 52};
    SpriteBlock spriteOxygenDeath{{}, 164};  // Zeb drawn in colour 1, out of oxygen

    // Scratch fields, each shared on purpose by the procedures its comment
    // names; each keeps what the last of them left there.
    // The step count of crashShow, slideShow, moverShow and pressShow; secretEvent's flash round
    float i = 0;
    // The frame count of Zeb's jump (movement.cpp); the colour of secretEvent's flashing
    float j = 0;
    // The pen commands of drawLadderBoxes's and drawSpecialRoom's ladders; enterName's name
    std::string workString;
    // drawSection: a record's x; enterName: the characters typed; slideHook: the slide bar's end
    float scratchN = 0;
    float floorFlag = 0;       // drawGeometryBlock: 1 when the block has a full-width floor
    float geomY = 0;           // drawSection: a record's top row
    float geomEnd = 0;         // drawSection: a platform's right end, a ladder's bottom row
    float slideLength = 0;     // drawSection: a slide's length
    float halftimeTick = 0;    // gapShow's step count (the other halftime shows count in i)
    std::string ladderString;  // drawSpecialRoom: its long ladder, before it goes into workString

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
