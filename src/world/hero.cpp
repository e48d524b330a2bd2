/*
 * Puts Zeb's sprite, or any other block, at his position rounded to whole pixels, and reads single
 * screen colours at offsets from his top-left corner. The named probes all read his centre column,
 * each at its own row offset, and standsOnItem combines two reads on his feet row.
 */
#include "world/hero.h"

#include "machine/machine.h"
#include "world/game_state.h"
#include "world/vocabulary.h"

namespace zeb {

void putHero(GameState& g, Machine& m) { putAtHero(g, m, g.spriteHero); }

void putAtHero(GameState& g, Machine& m, const SpriteBlock& block) {
    putBlock(m.screen, roundValue(g.heroX), roundValue(g.heroY), block);
}

int probe(const GameState& g, const Machine& m, int dx, int dy) {
    return pointColour(m.screen, roundValue(g.heroX + dx), roundValue(g.heroY + dy));
}

// The rows under his centre column, from heroY.
constexpr int supportDy = heroHeight;
constexpr int feetDy = heroHeight - 1;
constexpr int kneeDy = heroHeight - 2;
constexpr int aboveHeadDy = -1;

int supportProbe(const GameState& g, const Machine& m) {
    return probe(g, m, heroCentreDx, supportDy);
}
int feetProbe(const GameState& g, const Machine& m) { return probe(g, m, heroCentreDx, feetDy); }
int kneeProbe(const GameState& g, const Machine& m) { return probe(g, m, heroCentreDx, kneeDy); }
int aboveHeadProbe(const GameState& g, const Machine& m) {
    return probe(g, m, heroCentreDx, aboveHeadDy);
}
int belowSupportProbe(const GameState& g, const Machine& m) {
    return probe(g, m, heroCentreDx, belowSupportDy);
}

bool standsOnItem(const GameState& g, const Machine& m) {
    // Both tests use the feet row: the item colour at his centre, and the empty colour one column
    // to its right.
    return feetProbe(g, m) == itemColour && probe(g, m, heroCentreDx + 1, feetDy) == emptyColour;
}

}  // namespace zeb
