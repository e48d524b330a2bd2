// Zeb on the screen: his sprite put and taken off, and the single pixels
// around him that tell play what he stands on, walks into or can climb.
// His sprite is 7 by 12 pixels at (heroX, heroY); his centre column is
// heroX + 3 and the row he stands on is heroY + 12.
#pragma once

namespace zeb {

constexpr int heroWidth = 7;
constexpr int heroHeight = 12;
constexpr int heroCentreDx = 3;     // his centre column, from heroX
constexpr int belowSupportDy = 13;  // the row below the one he stands on, from heroY

struct GameState;
struct Machine;
struct SpriteBlock;

// Drawing and erasing are the same exclusive-or put of his sprite.
void putHero(GameState& g, Machine& m);
// Another picture in his place: an item under him, a death picture.
void putAtHero(GameState& g, Machine& m, const SpriteBlock& block);

// The colour at (dx, dy) from his top-left corner; -1 off the screen.
int probe(const GameState& g, const Machine& m, int dx, int dy);

// Under his centre column: the row he stands on (floorColour holds him),
// his feet, his knees, the row just above his head (a ladder's bottom rung
// from below) and the row below the one he stands on (a ladder's top rung,
// which lies in the second row of the platform it leads down from; a
// slide's top bar lies there too).
int supportProbe(const GameState& g, const Machine& m);
int feetProbe(const GameState& g, const Machine& m);
int kneeProbe(const GameState& g, const Machine& m);
int aboveHeadProbe(const GameState& g, const Machine& m);
int belowSupportProbe(const GameState& g, const Machine& m);

// An item's one lit bottom pixel at his centre column shows between his feet,
// with nothing beside it: he stands exactly on it.
bool standsOnItem(const GameState& g, const Machine& m);

}  // namespace zeb
