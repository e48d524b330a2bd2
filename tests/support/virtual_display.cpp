/*
 * Starts a private Xvfb in a forked child that writes its display number to descriptor 3, and
 * waits on a pipe until a full line arrives. It then records ":N" in display, or the reason in
 * why. The destructor stops and reaps the child, so the server lasts exactly as long as the
 * object.
 */
#include "support/virtual_display.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

namespace zebtest {

namespace {

// A busy machine running the sanitizer build beside the tests may take a
// while to start a server; only a server that never says it is ready fails.
constexpr int readyTimeoutMs = 60000;

}  // namespace

VirtualDisplay::VirtualDisplay(const std::string& screen, const std::string& extra) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the server; the child's copy on descriptor 3 is
    // made separately.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        ADD_FAILURE() << "the virtual X server did not start: " << why;
        return;
    }
    std::vector<std::string> words = {"Xvfb", "-displayfd", "3",   "-screen", "0",
                                      screen, "-nolisten",  "tcp", "-noreset"};
    std::istringstream more(extra);
    for (std::string w; more >> w;) words.push_back(w);
    pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 3);  // dup2 clears close-on-exec on the copy
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0) {
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        std::vector<char*> argv;
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        ::execvp("Xvfb", argv.data());
        // If exec fails, the child ends here and its write end closes, so the parent's read sees
        // end of file.
        std::_Exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Reads one byte at a time up to the newline, so "7\n" gives the display ":7".
    for (;;) {
        if (::poll(&p, 1, readyTimeoutMs) <= 0) {
            why = "no display number within " + std::to_string(readyTimeoutMs / 1000) + " s";
            break;
        }
        char c;
        const ssize_t n = ::read(fds[0], &c, 1);
        if (n <= 0) {
            why = "Xvfb ended before it was ready (is the package xvfb installed?)";
            break;
        }
        if (c == '\n') {
            display = ":" + number;
            break;
        }
        number += c;
    }
    ::close(fds[0]);
    if (display.empty()) ADD_FAILURE() << "the virtual X server did not start: " << why;
}

VirtualDisplay::~VirtualDisplay() {
    // pid is not positive when the pipe or the fork failed, and then there is no child to stop.
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

std::string x11Driver() { return std::string(ZEB_SOURCE_DIR) + "/tests/support/x11_driver.py"; }

}  // namespace zebtest
