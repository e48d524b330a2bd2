// Caller errors: misuse of a machine service that the game never commits
// (a block off the screen, a capture into storage too small, a cursor
// outside the screen, a pixel operation on the text page). They stop the
// program with one clear line naming the operation and its arguments, before
// any memory outside the surface is touched.
#pragma once

namespace zeb {

[[noreturn]] void callerError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Errors inside the game itself (a state that no path of the game reaches).
[[noreturn]] void internalError(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zeb
