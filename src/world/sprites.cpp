// The sprites are drawn from their command strings at (1,1) on the cleared
// screen and captured; the inverted hero (Zeb caught) is the hero block put
// as an inverted copy and captured again.
#include "world/sprites.h"

#include <string>

#include "machine/draw_commands.h"
#include "machine/machine.h"
#include "world/game_state.h"

namespace zeb {

namespace {

void drawAndCapture(Machine& m, const std::string& commands, int right, int bottom,
                    SpriteBlock& block) {
    setPixel(m.screen, 1, 1, 0);  // the pen to (1,1); the strings walk it in colour 0
    drawCommands(m.screen, commands);
    getBlock(m.screen, 1, 1, right, bottom, block);  // the rectangle (1,1)-(right,bottom)
}

}  // namespace

void buildSprite(GameState& g, Machine& m, SpriteId which) {
    switch (which) {
        case SpriteId::hero: drawAndCapture(m, g.drawHero, 7, 12, g.spriteHero); break;
        case SpriteId::robot: drawAndCapture(m, g.drawRobot, 7, 12, g.spriteRobot); break;
        case SpriteId::key: drawAndCapture(m, g.drawKey, 7, 12, g.spriteKey); break;
        case SpriteId::fallDeath:
            drawAndCapture(m, g.drawFallDeath, 9, 12, g.spriteFallDeath);
            break;
        case SpriteId::heroPut:
            putBlock(m.screen, 1, 1, g.spriteHero, PutAction::invertedCopy);
            getBlock(m.screen, 1, 1, 7, 12, g.spriteHeroPut);
            break;
        case SpriteId::mover: drawAndCapture(m, g.drawMover, 15, 2, g.spriteMover); break;
        case SpriteId::oxygenDeath:
            drawAndCapture(m, g.drawOxygenDeath, 9, 12, g.spriteOxygenDeath);
            break;
    }
}

}  // namespace zeb
