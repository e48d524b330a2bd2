/*
 * Writes the program's problem lines, each starting "zeb: ", to standard error. writeLine puts the
 * prefix, an optional kind and ": ", the formatted words and a newline; tellPlayer passes no kind
 * and returns, while callerError and internalError pass theirs to stopWith, which aborts after the
 * line.
 */
#include "machine/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zeb {

namespace {

constexpr std::string_view programName = "zeb: ";

void writeLine(const char* kind, const char* format, std::va_list args) {
    std::fwrite(programName.data(), 1, programName.size(), stderr);
    if (kind != nullptr) {
        std::fputs(kind, stderr);
        std::fputs(": ", stderr);
    }
    std::vfprintf(stderr, format, args);
    // Flushed so the whole line is out before stopWith's abort ends the program.
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// The two ways the program stops on a fault: one clear line, then abort.
[[noreturn]] void stopWith(const char* kind, const char* format, std::va_list args) {
    writeLine(kind, format, args);
    std::abort();
}

}  // namespace

// Only builds the line; the caller decides where it is shown.
std::string problemLine(std::string_view what) {
    std::string line(programName);
    line += what;
    return line;
}

void tellPlayer(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    writeLine(nullptr, format, args);
    va_end(args);
}

void callerError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    stopWith("caller error", format, args);
}

void internalError(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    stopWith("internal error", format, args);
}

}  // namespace zeb
