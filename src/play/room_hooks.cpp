// The devices of rooms 1, 4 and 5: room 1's hidden ladder and the door to
// the special room, room 4's invisible ladders and its secret event, and
// room 5's moving platforms.
#include <iterator>

#include "machine/draw_commands.h"
#include "machine/machine.h"
#include "play/play.h"
#include "world/game_state.h"
#include "world/hero.h"
#include "world/shapes.h"
#include "world/vocabulary.h"

namespace zeb {

namespace {

// ---- Room 1 ---------------------------------------------------------------

constexpr float hiddenWatchX = 300;  // jumps right of this column are counted
constexpr float revealCount = 40;    // 20 counted jump frames, 2 each
constexpr float doorX = 310, doorY = 148;
constexpr int hiddenLadderSections = 7;

// The ledge along the right wall and the ladder up to it, drawn while Zeb is
// taken off the screen so his exclusive-or sprite is not mixed into them.
void revealHiddenLadder(GameState& g, Machine& m) {
    putHero(g, m);
    drawPlatform(m, 300, 160, 320);  // runs into the right wall
    drawLine(m.screen, 305, 178, 311, 178, ladderColour);
    drawLadderBoxes(g, m, 305, 161, ladderColour, hiddenLadderSections, ladderColour);
    putHero(g, m);
}

// ---- Room 4 ---------------------------------------------------------------

// A place where an invisible ladder can be taken: heroY exactly, heroX
// strictly between the two columns.
struct LadderEnd {
    float heroY;
    float leftX;
    float rightX;
};

constexpr LadderEnd ladderFeet[] = {
    {97, 66, 70}, {176, 0, 4}, {176, 85, 89}, {178, 273, 277}, {129, 307, 311},
};

// The first top is also where the secret event waits.
constexpr LadderEnd ladderTops[] = {
    {52, 66, 70},
    {47, 0, 4},
    {151, 273, 277},
    {56, 307, 311},
};

bool atLadderEnd(const GameState& g, const LadderEnd& e) {
    return g.heroY == e.heroY && g.heroX > e.leftX && g.heroX < e.rightX;
}

void startClimb(GameState& g) {
    g.heroState = climbing;
    g.fallHeight = 0;
}

constexpr const char* creditLine = "Zeb was built by the Brumbel's friends";
constexpr float extraBonus = 10000;

// A credit line, the background flashing through all 16 colours 20 times
// with a rising tone, and the one-time bonus.
void secretEvent(GameState& g, Machine& m) {
    locate(m.screen, 1, 1);
    printText(m.screen, {creditLine}, Ending::newline);
    for (g.i = 1; g.i <= 20; g.i += 1) {
        for (g.j = 0; g.j <= 15; g.j += 1) {
            if (soundIsOn(g)) tone(m, g.i * g.j + 40, 0.1f);
            setColour(m.screen, roundValue(g.j));
            pause(m, 5);  // so the flashing is seen, not skipped over
        }
    }
    // The score line is not reprinted; it shows at the next pick-up.
    if (g.typedCode.empty()) g.score += extraBonus;
    g.typedCode = "X-TRA";
    // Palette 1 stays from here on for the rest of the run.
    setColour(m.screen, 0, 1);
}

// ---- Room 5 ---------------------------------------------------------------

constexpr float moverStep = 2;
constexpr float moverFootWidth = 12;

}  // namespace

HookResult room1Hook(GameState& g, Machine& m) {
    if (g.heroState == jumping && g.heroX > hiddenWatchX) {
        g.room1Counter += 2;
        // Exactly 40 only once per visit, so the ladder is drawn once.
        if (g.room1Counter == revealCount) revealHiddenLadder(g, m);
        return {};
    }
    if (g.heroX == doorX && g.heroY == doorY) {
        // Not the next-room step: the special room goes on with room 1's
        // oxygen, and the counter and movers are left as they are.
        g.room = 6;
        g.lives = 5;
        return HookResult{false, goTo(setUpRoom)};
    }
    return {};
}

HookResult room4Hook(GameState& g, Machine& m) {
    if (g.heroState > standing) return {};
    int wish = 0;  // -1 up, +1 down
    if (g.controlMode == keyboardMode) {
        if (g.key == upArrow) wish = -1;
        else if (g.key == downArrow) wish = 1;
    } else {
        // The sample taken by the last stick read; no new one is taken here.
        g.stickY = static_cast<float>(stickY(m));
        if (g.stickY < stickCentreLow) wish = -1;
        else if (g.stickY > stickCentreHigh) wish = 1;
    }
    if (wish < 0) {
        for (const LadderEnd& e : ladderFeet) {
            if (atLadderEnd(g, e)) startClimb(g);
        }
    } else if (wish > 0) {
        if (atLadderEnd(g, ladderTops[0])) {
            startClimb(g);
            secretEvent(g, m);
            // Straight on to the climb, without a robot move.
            return HookResult{true, frameGoesOn};
        }
        for (std::size_t k = 1; k < std::size(ladderTops); ++k) {
            if (atLadderEnd(g, ladderTops[k])) startClimb(g);
        }
    }
    return {};
}

HookResult room5Hook(GameState& g, Machine& m) {
    // At most one mover per frame, whatever Zeb is doing.
    for (const MoverTrack& t : moverTracks) {
        float& x = g.*t.x;
        const bool onIt = g.heroY == static_cast<float>(t.y - heroHeight) && g.heroX > x &&
                          g.heroX < x + moverFootWidth;
        if (!onIt || !(x < t.endX)) continue;
        putHero(g, m);
        putBlock(m.screen, roundValue(x), t.y, g.spriteMover);
        x += moverStep;
        g.heroX += moverStep;
        putHero(g, m);
        putBlock(m.screen, roundValue(x), t.y, g.spriteMover);
        break;
    }
    return {};
}

}  // namespace zeb
