/*
 * Each track names, by member pointer, the GameState field holding its mover's x; putMovers reads
 * it and resetMovers writes the start back.
 */
#include "world/movers.h"

#include "machine/machine.h"
#include "world/game_state.h"
#include "world/vocabulary.h"

namespace zeb {

void putMovers(GameState& g, Machine& m) {
    for (const MoverTrack& t : moverTracks)
        putBlock(m.screen, roundValue(g.*t.x), t.y, g.spriteMover);
}

void resetMovers(GameState& g) {
    for (const MoverTrack& t : moverTracks) g.*t.x = t.startX;
}

}  // namespace zeb
