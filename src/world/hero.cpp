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

int supportProbe(const GameState& g, const Machine& m) { return probe(g, m, 3, 12); }
int feetProbe(const GameState& g, const Machine& m) { return probe(g, m, 3, 11); }
int kneeProbe(const GameState& g, const Machine& m) { return probe(g, m, 3, 10); }
int aboveHeadProbe(const GameState& g, const Machine& m) { return probe(g, m, 3, -1); }
int belowSupportProbe(const GameState& g, const Machine& m) { return probe(g, m, 3, 13); }

bool standsOnItem(const GameState& g, const Machine& m) {
    return feetProbe(g, m) == itemColour && probe(g, m, 4, 11) == emptyColour;
}

}  // namespace zeb
