// --dump-screen: the picture as the game left it, in a form tests and bug
// reports can read back.
#pragma once

#include <cstdio>

#include "machine/surface.h"

namespace zeb {

// Graphics mode: a binary PGM "P5\n320 200\n3\n" with one byte per pixel, its
// logical colour. 80-column text mode: 25 lines of 80 characters, NUL shown
// as a space. Returns false when the file could not be written.
bool writeScreenDump(std::FILE* file, const Surface& s);

}  // namespace zeb
