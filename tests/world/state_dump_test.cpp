// The state dump is written from a table of GameState's fields. This test
// holds the table to the record: a field added to GameState and not to the
// table leaves bytes of the record that no field of the table covers, and a
// field listed twice overlaps itself. Fields renamed in the code keep their
// old names in the dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "world/game_state.h"
#include "world/state_dump.h"

namespace {

using zeb::GameState;
using zeb::StateField;

struct Span {
    std::size_t begin, end;
    const char* name;
};

// Where each field of the table lies in the record, in the record's order.
std::vector<Span> tableSpans(const GameState& g) {
    std::vector<Span> spans;
    const char* base = reinterpret_cast<const char*>(&g);
    for (const StateField& f : zeb::stateFields()) {
        const auto begin = static_cast<std::size_t>(static_cast<const char*>(f.at(g, 0, 0)) - base);
        spans.push_back({begin, begin + f.size, f.name});
    }
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.begin < b.begin; });
    return spans;
}

// Every byte of GameState belongs to exactly one field of the table. The
// record is kept free of padding (its 4-byte fields come in pairs between the
// 8-byte ones), so a field missing from the table shows as a gap here, and
// the dump cannot forget it.
TEST(StateDumpTable, CoversEveryByteOfTheGameState) {
    const auto g = std::make_unique<GameState>();
    std::size_t at = 0;
    const char* previous = "the start of the record";
    for (const Span& s : tableSpans(*g)) {
        EXPECT_EQ(s.begin, at) << (s.begin > at ? "bytes not in the state dump's table, or padding,"
                                                : "fields overlapping")
                               << " between " << previous << " and " << s.name
                               << ": add the new field to the table in world/state_dump.cpp, and "
                                  "keep the record free of padding";
        at = s.end;
        previous = s.name;
    }
    EXPECT_EQ(at, sizeof(GameState))
        << "bytes after " << previous << " not in the state dump's table, or padding";
}

// The dump's names are a contract: fields renamed in the code keep the names
// the dump has always written for them.
TEST(StateDumpTable, RenamedFieldsKeepTheirNamesInTheDump) {
    const auto g = std::make_unique<GameState>();
    const struct {
        const void* member;
        std::string_view dumpName;
    } renamed[] = {
        {&g->robotsFire, "diffA"},          {&g->robotsTurnToHero, "diffB"},
        {&g->robotStep, "diffC"},           {&g->beamReach, "diffD"},
        {&g->drawFallDeath, "drawSprite4"}, {&g->drawOxygenDeath, "drawSprite7"},
    };
    for (const auto& r : renamed) {
        const auto f =
            std::find_if(zeb::stateFields().begin(), zeb::stateFields().end(),
                         [&](const StateField& s) { return s.at(*g, 0, 0) == r.member; });
        ASSERT_NE(f, zeb::stateFields().end()) << r.dumpName;
        EXPECT_EQ(f->name, r.dumpName);
    }
}

}  // namespace
