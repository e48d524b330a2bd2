// The game's own terms, named once: the colours of the collision map, what
// Zeb is doing, the controls as play reads them, his oxygen and the moving
// platforms of room 5. Every value here is the game's: changing one changes
// the game.
#pragma once

#include <string_view>

#include "world/game_state.h"

namespace zeb {

// ---- The collision map -----------------------------------------------------
// The screen is the map: the room drawing paints each kind of thing in its
// own colour, and play finds it again by reading single pixels back. A point
// off the screen reads -1, which is none of them.

constexpr int emptyColour = 0;
constexpr int ladderColour = 1;  // rails and rungs
constexpr int itemColour = 1;    // the keys lie in the ladders' colour
constexpr int slideColour = 2;   // room 2's slides
constexpr int shaftColour = 2;   // room 3's elevator shafts, the slides' colour
// Platforms, floors, the ramp and the movers: the only colour Zeb stands on.
// All text on the graphics screen comes out in it too.
constexpr int floorColour = 3;

// The robots walk on floors and on slides and shafts alike.
constexpr bool robotCanWalkOn(int colour) { return colour == slideColour || colour == floorColour; }

// ---- Zeb's states ------------------------------------------------------------
// The values of heroState. 5 and 7 are never set; any value without a handler
// of its own is played as standing.

constexpr int standing = 0;  // on the ground, standing or walking
constexpr int falling = 1;
constexpr int jumping = 2;
constexpr int climbing = 3;  // a ladder, or one of room 4's invisible ones
constexpr int sliding = 4;   // down a slide of room 2
constexpr int riding = 6;    // an elevator of room 3

// ---- Zeb's moves ---------------------------------------------------------------
// Walking, jumping and falling turn back where one more step would take his
// left column below x 1 or past x 312.
constexpr float leftmostHeroX = 1;
constexpr float rightmostHeroX = 312;
// A fall or a jump that would take heroY past this row loses him off the
// room (the play area ends above the status row; a climb goes on below it).
constexpr float playAreaLowestY = 180;
// A fall of this many rows or more kills him when he lands.
constexpr float fatalFallHeight = 28;
// A jump rises for its first 12 steps, then sinks; after step 24 it is a fall.
constexpr float jumpRiseSteps = 12;
constexpr float jumpSteps = 24;

// ---- Sound ---------------------------------------------------------------------
// The menu's S turns soundOn into its 16-bit complement: 1 is on, -2 off.
constexpr bool soundIsOn(const GameState& g) { return g.soundOn == 1; }

// ---- Controls ------------------------------------------------------------------
// controlMode 1 is the keyboard; every other value is the joystick, and the
// game starts with 0, which the menu switch turns into 1 and back.
constexpr int keyboardMode = 1;
constexpr int joystickMode = 0;

// The keys of play as the frame loop leaves them: an extended key is cut to
// its scan-code letter.
constexpr std::string_view upArrow = "H";
constexpr std::string_view downArrow = "P";
constexpr std::string_view leftArrow = "K";
constexpr std::string_view rightArrow = "M";
constexpr std::string_view endKey = "O";    // one pixel left
constexpr std::string_view pgDnKey = "Q";   // one pixel right
constexpr std::string_view spaceBar = " ";  // jump

// The stick reads 0 to 255 on each axis; a reading inside this band is
// centred, below it is left or up, above it right or down.
constexpr float stickCentreLow = 20;
constexpr float stickCentreHigh = 120;

// ---- Oxygen ------------------------------------------------------------------
// oxygenTicks counts the frames of a life in a room.

constexpr float oxygenSupply = 3000;   // the frame it runs out
constexpr float oxygenWarning = 2500;  // the frame the warning tune plays

// ---- Room 5's moving platforms ---------------------------------------------

struct MoverTrack {
    float GameState::*x;  // where it is now
    int y;                // the row it runs along; Zeb rides it at heroY = y - 12
    float startX;         // where it stands when the room begins and after every death
    float endX;           // it carries Zeb on while its x is below this
};

constexpr MoverTrack moverTracks[] = {
    {&GameState::moverX1, 23, 86, 151},
    {&GameState::moverX2, 96, 136, 265},
    {&GameState::moverX3, 185, 114, 212},
};

}  // namespace zeb
