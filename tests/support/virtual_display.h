// A virtual X server of the test's own for the window tests. It is started
// with -displayfd, so tests running side by side never race for a display
// number, and the test goes on only once the server is ready. A server that
// cannot start fails the test that asked for it: it never turns into a skip.
#pragma once

#include <sys/types.h>
#include <string>

namespace zebtest {

struct VirtualDisplay {
    // screen: WIDTHxHEIGHTxDEPTH; extra: more arguments for the server.
    explicit VirtualDisplay(const std::string& screen = "1024x768x24",
                            const std::string& extra = "");
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool ready() const { return !display.empty(); }
    // "DISPLAY=:N" for a shell command line.
    std::string environment() const { return "DISPLAY=" + display; }

    std::string display;  // ":N", empty when the server did not start
    std::string why;      // why not
    pid_t pid = -1;
};

// The driver of tests/support/x11_driver.py, for `python3 DRIVER ...`.
std::string x11Driver();

}  // namespace zebtest
