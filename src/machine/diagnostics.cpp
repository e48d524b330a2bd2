// The two ways the program stops on a fault: one clear line on stderr, then abort.
#include "machine/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace zeb {

namespace {

[[noreturn]] void stopWith(const char* kind, const char* format, std::va_list args) {
    std::fputs("zeb: ", stderr);
    std::fputs(kind, stderr);
    std::fputs(": ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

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
