// How the program tells of a problem. Every line it writes about one is
// "zeb: " and the problem, added here and only here: the place that finds a
// problem builds the bare words ("cannot write HS.DAT: No space left on
// device"), and the place that shows it (standard error, or the page) makes
// the line with problemLine or tellPlayer. A script's own faults are the
// exception: they are named "FILE:LINE: what is wrong", as a compiler names
// a line, so that an editor can jump to it.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

// "zeb: " and `what`: the line the player is shown.
std::string problemLine(std::string_view what);

// A problem the player should hear of while the game goes on (a file that
// cannot be kept, a setting skipped): problemLine of the formatted words on
// standard error.
void tellPlayer(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Caller errors: misuse of a machine service that the game never commits
// (a block off the screen, a capture into storage too small, a cursor
// outside the screen, a pixel operation on the text page). They stop the
// program with one clear line naming the operation and its arguments, before
// any memory outside the surface is touched.
[[noreturn]] void callerError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Errors inside the game itself (a state that no path of the game reaches).
[[noreturn]] void internalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zeb
