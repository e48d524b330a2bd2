// --dump-state: every number and string of the game state by its name, with
// the clock and the machine's visible settings, one "NAME VALUE" line each.
// The game state's part is written from one table that lists every field of
// GameState, so a field added to the record and not to the table is caught
// by the state dump's test.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>

namespace zeb {

struct GameState;
struct Machine;

// Returns false when the file could not be written.
bool writeStateDump(std::FILE* file, const GameState& g, const Machine& m);

// How a field of the game state is written.
enum class FieldKind {
    number,         // a float, in the shortest form that reads back the same
    whole,          // an int
    wholeUnsigned,  // an unsigned
    word,           // a name, as it is
    text,           // a string, quoted
    leftOut,        // no value of the game: the sprites' pictures, the room exits
};

// One field of GameState, with what the dump needs to write it and the test
// needs to find it in the record. Arrays are indexed from 1 and written
// element by element: `rows` is the last index (0 for a single value),
// `columns` the last index of the second dimension (0 for one dimension).
struct StateField {
    const char* name;
    FieldKind kind;
    int rows;
    int columns;
    std::size_t size;  // the field's bytes in the record
    // Element (row, column) of the field in g; (0, 0) is where the field begins.
    const void* (*at)(const GameState& g, int row, int column);
};

// Every field of GameState, in the order the dump writes them.
std::span<const StateField> stateFields();

}  // namespace zeb
