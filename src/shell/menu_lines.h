// The main menu's box and lines, shared by the menu and the title scene
// (which shows them with the start-up switches: sound on, joystick).
#pragma once

namespace zeb {

struct GameState;
struct Machine;

// The black box with its colour-3 outline at the bottom of the screen.
void drawMenuBox(Machine& m);
// The menu lines from text row `fromRow` (20-24) to row 24; the switch
// lines name the state now in force.
void printMenuLines(const GameState& g, Machine& m, int fromRow);

}  // namespace zeb
