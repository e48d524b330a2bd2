// The ways a room ends, played in-process on real rooms: the item pick-up,
// the bonus count of a completed room, the four deaths and the restart or
// game over that follows them.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "play/play.h"
#include "support/screen_text.h"
#include "world/game_state.h"
#include "world/hero.h"
#include "world/movers.h"
#include "world/room_data.h"

namespace {

using namespace zeb;
using zebtest::screenText;
using Pixels = decltype(Surface::pixels);

// What the screen showed during each wait of the clock, and for how long.
struct Snapshot {
    // The machine clock when the wait began, and the time the wait was asked to run to.
    std::int64_t fromUs;
    std::int64_t toUs;
    Pixels pixels;
};
// Stays null except around the one call a test measures, so set-up and other waits record nothing.
// Tests point it at a local vector and reset it to null straight after the call, before that
// vector goes out of scope.
std::vector<Snapshot>* recording = nullptr;

bool recorderHasColour(Machine&) { return true; }
// Each wait the machine asks of its backend adds one copy of the screen as it stood then. A test's
// snapshot count is therefore its number of waits. This handler never moves m.clockUs itself.
void recorderAdvance(Machine& m, std::int64_t toUs) {
    if (recording != nullptr) recording->push_back({m.clockUs, toUs, m.screen.pixels});
}
void recorderNote(Machine&, int, std::int64_t, std::int64_t) {}
void recorderSilence(Machine&, std::int64_t) {}
// Aggregate initialisation, so the four handlers must follow the order of Backend's members.
const Backend recorderBackend = {recorderHasColour, recorderAdvance, recorderNote, recorderSilence};

// The shell's screens as play sees them: the exits a room is left by.
Step nextRoomScreen(GameState&, Machine&, int) { return {}; }
// Both return an empty Step. Tests compare a returned s.run against these addresses to see which
// exit play took, so neither is run.
Step gameOverScreen(GameState&, Machine&, int) { return {}; }

// A room as the game sets it up, ready for its first frame.
struct Room {
    GameState g;
    Machine m;
    // Play reads its exits from g.exits, so every room built here leaves through the two functions
    // above.
    Room() { g.exits = {nextRoomScreen, gameOverScreen}; }
};

// Builds a room through the game's own set-up chain: setUpRoom must hand on to replaceActors,
// which must hand on to playRoom. The room returned is ready for its first frame. EXPECT is used
// rather than ASSERT because gtest's ASSERT macros only compile in functions returning void.
std::unique_ptr<Room> setUpPlayedRoom(int room, float lives, float score, float soundOn) {
    auto r = std::make_unique<Room>();
    GameState& g = r->g;
    Machine& m = r->m;
    // Set before any drawing, so every wait during set-up also goes through the recorder.
    m.backend = &recorderBackend;
    setScreenMode(m.screen, ScreenMode::graphicsMode);
    clearScreen(m.screen);
    setColour(m.screen, 0, 0);
    loadRoomTables(g, m);
    // Cleared again after the tables are loaded, so the room is drawn on an empty screen whatever
    // the load left on it.
    clearScreen(m.screen);
    g.soundOn = soundOn;
    g.lives = lives;
    g.score = score;
    g.level = 1;
    // Only rooms 1 to 5 are skipped to in the room data. The room number is still set for any
    // room, room 6 included.
    if (room <= 5) skipToRoom(g, room);
    g.room = static_cast<float>(room);
    // Puts the room 5 movers at their starts (86, 136 and 114, as the end-of-life test expects)
    // before the room is drawn.
    resetMovers(g);
    Step s = setUpRoom(g, m, 0);
    EXPECT_EQ(s.run, &replaceActors);
    s = replaceActors(g, m, 0);
    EXPECT_EQ(s.run, &playRoom);
    return r;
}

// The first putHero takes Zeb off at his old place and the second draws him at the new one, so the
// screen never shows two copies.
void moveHeroTo(Room& r, float x, float y) {
    putHero(r.g, r.m);
    r.g.heroX = x;
    r.g.heroY = y;
    putHero(r.g, r.m);
}

// Counts the pixel positions where the two screens differ; 0 means identical.
int differingPixels(const Pixels& a, const Pixels& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

// formatNumber returns how many characters it wrote, so the string holds the number exactly as the
// game prints it, spacing included.
std::string numberText(float v) {
    char out[32];
    return std::string(out, formatNumber(v, out, sizeof out));
}

// The sound log as "FREQUENCY/UNITS" for each tone and "stop" for each stop.
struct SoundCapture {
    std::FILE* file = std::tmpfile();
    ~SoundCapture() { std::fclose(file); }
    // Flushes and rewinds each time, so every call reads the whole log from the start. Comparing
    // sizes before and after a call therefore counts the entries that call added. A line such as
    // "clock tone 200 64" becomes "200/64".
    std::vector<std::string> events() const {
        std::fflush(file);
        std::rewind(file);
        std::vector<std::string> out;
        char line[128];
        while (std::fgets(line, sizeof line, file) != nullptr) {
            std::istringstream in(line);
            std::string clock, what;
            int f = 0, u = 0;
            in >> clock >> what;
            if (what == "tone") {
                in >> f >> u;
                out.push_back(std::to_string(f) + "/" + std::to_string(u));
            } else {
                out.push_back(what);
            }
        }
        return out;
    }
};

// Room 1 holds four items; each pick-up is checked in turn, and only the fourth ends the room.
TEST(PickUpItem, EveryItemScores250AndTheLastCompletesTheRoom) {
    auto r = setUpPlayedRoom(1, 3, 0, 1);
    GameState& g = r->g;
    SoundCapture sound;
    r->m.sound.log = sound.file;
    const int count = roundValue(g.roomItemCount[1]);
    ASSERT_EQ(count, 4);
    for (int i = 1; i <= count; ++i) {
        const int x = roundValue(g.itemX[1][i]);
        const int y = roundValue(g.itemY[1][i]);
        moveHeroTo(*r, g.itemX[1][i], g.itemY[1][i]);
        // What the frame loop sees when Zeb stands exactly on an item.
        ASSERT_EQ(pointColour(r->m.screen, x + 3, y + 11), 1);
        ASSERT_EQ(pointColour(r->m.screen, x + 4, y + 11), 0);
        // Sound stays off from item 2 to the end, so only item 1 can play the tune.
        if (i == 2) g.soundOn = -2;
        const std::size_t soundBefore = sound.events().size();

        const Step s = pickUpItem(g, r->m);

        EXPECT_EQ(pointColour(r->m.screen, x + 3, y + 11), 0) << "the item is gone, Zeb stays";
        EXPECT_EQ(g.itemsTaken, i);
        EXPECT_EQ(g.score, 250 * i);
        const std::string scoreText = numberText(250.0f * i);
        // The width is "Score-" plus the printed number, so any spaces formatNumber adds are
        // compared too.
        EXPECT_EQ(screenText(r->m.screen, 25, 26, 6 + static_cast<int>(scoreText.size())),
                  "Score-" + scoreText);
        if (i == 1) {
            EXPECT_GT(sound.events().size(), soundBefore) << "the pick-up tune";
        }
        if (i == 2) {
            EXPECT_EQ(sound.events().size(), soundBefore) << "no tune with sound off";
        }
        if (i < count) {
            EXPECT_EQ(s.run, nullptr) << "the frame goes on after item " << i;
        } else {
            EXPECT_EQ(s.run, &completeRoom);
        }
    }
}

// The starting oxygen ticks, the sound setting, the expected bonus and how many hundreds are
// counted before it. In the table the bonus is 3000 minus the ticks, and the steps are its whole
// hundreds: 450 ticks give 2550, counted as 25 steps.
struct BonusCase {
    float oxygenTicks;
    float soundOn;
    int bonus;
    int steps;
};

TEST(CompleteRoom, CountsTheBonusInHundredsThenShowsTheExactFigure) {
    const BonusCase cases[] = {
        {450, 1, 2550, 25},  // 100, 200, ... 2500, then 2550
        {2950, 1, 50, 0},    // below 100: only the final figure
        {2901, -2, 99, 0},  {2900, -2, 100, 1}, {1, 1, 2999, 29},
    };
    for (const BonusCase& c : cases) {
        SCOPED_TRACE("oxygenTicks " + std::to_string(c.oxygenTicks));
        auto r = setUpPlayedRoom(1, 3, 1000, c.soundOn);
        GameState& g = r->g;
        SoundCapture sound;
        r->m.sound.log = sound.file;
        g.oxygenTicks = c.oxygenTicks;
        std::vector<Snapshot> snapshots;
        // Only the waits inside completeRoom are recorded.
        recording = &snapshots;
        const std::int64_t startUs = r->m.clockUs;

        const Step s = completeRoom(g, r->m, 0);
        recording = nullptr;

        EXPECT_EQ(s.run, &nextRoomScreen);
        // After the count, oxygenTicks holds the bonus that was added to the score.
        EXPECT_EQ(g.oxygenTicks, c.bonus);
        EXPECT_EQ(g.bonusSteps, c.steps);
        EXPECT_EQ(g.score, 1000 + c.bonus);
        // 100 counts per counted hundred plus 500 for the final figure. For 25 steps that is 3000
        // counts.
        EXPECT_EQ(r->m.clockUs - startUs, (100 * c.steps + 500) * usPerCount);

        // The figure on row 12 during every wait: the count, then the bonus.
        std::vector<std::string> shown;
        // One snapshot per wait, so steps + 1 figures: each hundred, then the exact bonus.
        for (const Snapshot& snap : snapshots)
            shown.push_back(screenText(snap.pixels.data(), 12, 14, 12));
        std::vector<std::string> expected;
        char field[32];
        for (int n = 1; n <= c.steps; ++n) {
            // Four spaces, the number right-aligned in four columns, four spaces: twelve
            // characters, matching the width read from row 12.
            std::snprintf(field, sizeof field, "    %4d    ", n * 100);
            expected.push_back(field);
        }
        std::snprintf(field, sizeof field, "    %4d    ", c.bonus);
        expected.push_back(field);
        EXPECT_EQ(shown, expected);

        EXPECT_EQ(screenText(r->m.screen, 10, 14, 12), "Bonus Points");
        EXPECT_EQ(screenText(r->m.screen, 14, 14, 12), "Score:" + numberText(1000.0f + c.bonus));
        EXPECT_EQ(pointColour(r->m.screen, 91, 65), 3);
        EXPECT_EQ(pointColour(r->m.screen, 210, 120), 3);
        EXPECT_EQ(pointColour(r->m.screen, 93, 67), 0);

        // A 2-tick tone per figure when sound is on; the stop always.
        std::vector<std::string> expectedSound;
        // One entry per figure shown, steps + 1 in all, so a bonus under 100 still gives one tone
        // and one stop.
        for (int n = 0; n <= c.steps; ++n) {
            if (c.soundOn == 1) expectedSound.push_back("200/64");
            expectedSound.push_back("stop");
        }
        EXPECT_EQ(sound.events(), expectedSound);
    }
}

// Only the graphics mode is set here; this case depends on no room data.
TEST(CompleteRoom, TheSpecialRoomLeadsToRoomTwo) {
    auto r = std::make_unique<Room>();
    setScreenMode(r->m.screen, ScreenMode::graphicsMode);
    r->g.room = 6;
    r->g.oxygenTicks = 2000;
    const Step s = completeRoom(r->g, r->m, 0);
    EXPECT_EQ(r->g.room, 1) << "nextRoom raises it to 2";
    EXPECT_EQ(s.run, &nextRoomScreen);
}

using DeathFn = Step (*)(GameState&, Machine&, int);

struct DeathCase {
    const char* name;
    DeathFn death;
    // The length of the pause that follows the death, in counts.
    int pauseCounts;
    std::vector<std::string> soundWhenOn;
};

// 150 tones alternating 75 and 85, with no stop between them.
std::vector<std::string> caughtBuzz() {
    std::vector<std::string> out;
    for (int n = 0; n < 75; ++n) {
        out.push_back("75/3");
        out.push_back("85/3");
    }
    return out;
}

const std::vector<DeathCase>& deathCases() {
    // Built once, on the first call, and shared by both death tests.
    static const std::vector<DeathCase> cases = {
        {"caught", caughtDeath, 1000, caughtBuzz()},
        {"fatal fall", fatalFallDeath, 2500, {"110/16", "40/32"}},
        {"out of oxygen", oxygenDeath, 2500, {}},
        {"fell off", fellOffDeath, 2500, {}},
    };
    return cases;
}

// A death after two of the four items: the room comes back exactly as a
// fresh set-up with one man less shows it, all four items and the 500 points
// included; with 2 men before the death no spare-man icon is left.
TEST(Deaths, RestartTheRoomOnCleanGroundKeepingThePoints) {
    for (const DeathCase& c : deathCases()) {
        for (const float lives : {3.0f, 2.0f}) {
            SCOPED_TRACE(std::string(c.name) + ", lives " + std::to_string(lives));
            auto r = setUpPlayedRoom(1, lives, 0, -2);
            GameState& g = r->g;
            for (int i = 1; i <= 2; ++i) {
                moveHeroTo(*r, g.itemX[1][i], g.itemY[1][i]);
                ASSERT_EQ(pickUpItem(g, r->m).run, nullptr);
            }
            ASSERT_EQ(g.score, 500);
            // Nonzero, so the reset to 0 by endOfLife can be seen.
            g.oxygenTicks = 777;
            if (c.death == fellOffDeath) putHero(r->g, r->m);  // the fall has already erased him
            const Pixels before = r->m.screen.pixels;
            std::vector<Snapshot> snapshots;
            recording = &snapshots;
            const std::int64_t startUs = r->m.clockUs;

            Step s = c.death(g, r->m, 0);
            recording = nullptr;
            ASSERT_EQ(s.run, &endOfLife);
            EXPECT_EQ(r->m.clockUs - startUs, c.pauseCounts * usPerCount);
            // The death makes exactly one wait, and the snapshot shows the screen during it.
            ASSERT_EQ(snapshots.size(), 1u);
            if (c.death == fellOffDeath)
                EXPECT_EQ(differingPixels(snapshots[0].pixels, before), 0) << "nothing drawn";
            else EXPECT_GT(differingPixels(snapshots[0].pixels, before), 0) << "his death picture";
            // Removes Zeb's sprite from the saved screen by drawing it again at his place. After
            // the death, the live screen must equal this: any death picture gone and nothing else
            // changed. Fell off needs no removal, because Zeb was already off before the save.
            auto withoutHero = std::make_unique<Surface>();
            withoutHero->mode = ScreenMode::graphicsMode;
            withoutHero->pixels = before;
            if (c.death != fellOffDeath)
                putBlock(*withoutHero, roundValue(g.heroX), roundValue(g.heroY), g.spriteHero);
            EXPECT_EQ(differingPixels(r->m.screen.pixels, withoutHero->pixels), 0)
                << "only Zeb himself is gone";

            // Goes to replaceActors, not setUpRoom, so the room itself is not drawn again.
            s = endOfLife(g, r->m, 0);
            ASSERT_EQ(s.run, &replaceActors);
            EXPECT_EQ(g.lives, lives - 1);
            EXPECT_EQ(g.oxygenTicks, 0);
            s = replaceActors(g, r->m, 0);
            ASSERT_EQ(s.run, &playRoom);

            // A room built fresh with one man less and the 500 points must match pixel for pixel.
            // That covers the items taken and the status line.
            auto fresh = setUpPlayedRoom(1, lives - 1, 500, -2);
            EXPECT_EQ(differingPixels(r->m.screen.pixels, fresh->m.screen.pixels), 0);
            EXPECT_EQ(g.itemsTaken, 0);
            EXPECT_EQ(g.score, 500);
            // With 2 men before the death, one is left after it.
            if (lives == 2) {
                int lit = 0;
                for (int y = 192; y < 200; ++y)
                    for (int x = 176; x < 200; ++x) lit += pointColour(r->m.screen, x, y) != 0;
                EXPECT_EQ(lit, 0) << "no spare-man icon with the last man in play";
            }
        }
    }
}

// Room 1's hidden ladder, once shown, and its jump count stay through a
// death: the room is not drawn anew, only the actors are put back.
TEST(Deaths, KeepRoomOnesHiddenLadderAndItsCount) {
    auto r = setUpPlayedRoom(1, 3, 0, -2);
    GameState& g = r->g;
    const Machine& m = r->m;
    EXPECT_EQ(pointColour(m.screen, 305, 170), 0);
    moveHeroTo(*r, 305, 120);
    g.heroState = 2;
    // Twenty jump frames at x 305 add 2 each, reaching the 40 that draws the ladder.
    for (int k = 1; k <= 20; ++k) room1Hook(g, r->m);  // jumping at the right wall
    ASSERT_EQ(g.room1Counter, 40);
    ASSERT_EQ(pointColour(m.screen, 305, 170), 1) << "the ladder is shown";

    // The full chain after a death: end of life, then the actors put back, then play.
    ASSERT_EQ(caughtDeath(g, r->m, 0).run, &endOfLife);
    ASSERT_EQ(endOfLife(g, r->m, 0).run, &replaceActors);
    ASSERT_EQ(replaceActors(g, r->m, 0).run, &playRoom);
    EXPECT_EQ(g.lives, 2);
    EXPECT_EQ(g.room1Counter, 40);
    EXPECT_EQ(pointColour(m.screen, 300, 160), 3);  // the ledge
    EXPECT_EQ(pointColour(m.screen, 305, 170), 1);  // the ladder's rail
    EXPECT_EQ(pointColour(m.screen, 308, 178), 1);  // the rung the climb starts by

    // The count goes on from 40, so the ladder is never drawn a second time.
    moveHeroTo(*r, 305, 120);
    g.heroState = 2;
    const Pixels before = r->m.screen.pixels;
    // One more counted jump frame takes the count past 40 without drawing anything.
    room1Hook(g, r->m);
    EXPECT_EQ(g.room1Counter, 42);
    EXPECT_EQ(differingPixels(r->m.screen.pixels, before), 0);
}

TEST(Deaths, SoundOnlyWhenSoundIsOn) {
    for (const DeathCase& c : deathCases()) {
        for (const float soundOn : {1.0f, -2.0f}) {
            SCOPED_TRACE(std::string(c.name) + ", soundOn " + std::to_string(soundOn));
            auto r = setUpPlayedRoom(1, 3, 0, soundOn);
            SoundCapture sound;
            r->m.sound.log = sound.file;
            // As in the restart test, Zeb is taken off first, as a fall leaves him.
            if (c.death == fellOffDeath) putHero(r->g, r->m);
            c.death(r->g, r->m, 0);
            // With sound off the log stays empty: not even a stop.
            EXPECT_EQ(sound.events(), soundOn == 1 ? c.soundWhenOn : std::vector<std::string>{});
        }
    }
}

// Zeb may stand at x 312; the 9-pixel death pictures are drawn at 309.
TEST(Deaths, WidePicturesStayOnTheScreen) {
    struct Wide {
        DeathFn death;
        // A pointer to the GameState sprite this death is expected to draw.
        SpriteBlock GameState::*picture;
    };
    for (const Wide& c : {Wide{fatalFallDeath, &GameState::spriteFallDeath},
                          Wide{oxygenDeath, &GameState::spriteOxygenDeath}}) {
        auto r = setUpPlayedRoom(1, 3, 0, -2);
        GameState& g = r->g;
        // An empty screen, so the only things on it are Zeb and then the picture.
        clearScreen(r->m.screen);
        g.heroX = 312;
        g.heroY = 100;
        putHero(r->g, r->m);
        std::vector<Snapshot> snapshots;
        recording = &snapshots;
        const Step s = c.death(g, r->m, 0);
        recording = nullptr;
        EXPECT_EQ(s.run, &endOfLife);
        // From x 312, a 9-pixel picture would reach column 320. At 309 it spans 309 to 317.
        EXPECT_EQ(g.heroX, 309);

        auto expected = std::make_unique<Surface>();
        setScreenMode(*expected, ScreenMode::graphicsMode);
        // The wait must show the picture alone, so Zeb is off the screen while it shows.
        putBlock(*expected, 309, 100, g.*(c.picture));
        ASSERT_EQ(snapshots.size(), 1u);
        EXPECT_EQ(differingPixels(snapshots[0].pixels, expected->pixels), 0);
        int lit = 0;
        // After the pause, both Zeb and the picture are gone from the whole screen.
        for (auto p : r->m.screen.pixels) lit += p != 0;
        EXPECT_EQ(lit, 0) << "the picture is erased again";
    }
}

TEST(EndOfLife, TheLastManShowsGameOverAndGoesToTheHighScoreCheck) {
    auto r = setUpPlayedRoom(1, 1, 3000, -2);
    GameState& g = r->g;
    putHero(r->g, r->m);  // gone, as every death leaves him
    std::vector<Snapshot> snapshots;
    recording = &snapshots;
    const std::int64_t startUs = r->m.clockUs;
    const Step s = endOfLife(g, r->m, 0);
    recording = nullptr;

    EXPECT_EQ(s.run, &gameOverScreen);
    EXPECT_EQ(g.lives, 0);
    EXPECT_STREQ(g.screen, "gameOver");
    // The game-over pause is the same 2500 counts as the long death pauses.
    EXPECT_EQ(r->m.clockUs - startUs, 2500 * usPerCount);
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(screenText(snapshots[0].pixels.data(), 13, 17, 9), "GAME OVER");
    EXPECT_EQ(pointColour(r->m.screen, 120, 90), 3);
    EXPECT_EQ(pointColour(r->m.screen, 204, 108), 3);
    EXPECT_EQ(pointColour(r->m.screen, 122, 92), 0);
    // The score is kept for the high-score check that follows.
    EXPECT_EQ(g.score, 3000);
}

TEST(EndOfLife, RoomFiveMoversGoBackToTheirStarts) {
    auto r = setUpPlayedRoom(5, 3, 0, -2);
    GameState& g = r->g;
    // putMovers is called on both sides of the change: first to take the movers off, then to draw
    // them at the new places.
    putMovers(g, r->m);
    g.moverX1 = 40;
    g.moverX2 = 200;
    g.moverX3 = 250;
    putMovers(g, r->m);
    putHero(r->g, r->m);
    ASSERT_EQ(endOfLife(g, r->m, 0).run, &replaceActors);
    EXPECT_EQ(g.moverX1, 86);
    EXPECT_EQ(g.moverX2, 136);
    EXPECT_EQ(g.moverX3, 114);
    ASSERT_EQ(replaceActors(g, r->m, 0).run, &playRoom);
    auto fresh = setUpPlayedRoom(5, 2, 0, -2);
    // After end of life and the actors put back, the screen must match a freshly built room 5 with
    // 2 men.
    EXPECT_EQ(differingPixels(r->m.screen.pixels, fresh->m.screen.pixels), 0);
}

}  // namespace
