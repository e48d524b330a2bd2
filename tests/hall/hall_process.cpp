/*
 * Runs the zeb-hall server as a child process for the hall tests and supplies the recordings and
 * JSON bodies they submit to it. start forks and execs the server with its standard output on a
 * pipe and its standard error in a file under a fresh temporary directory, then reads the pipe
 * until the first line to find the port. stop and kill both reap the child and set pid to -1, so
 * the destructor's kill does nothing after either has run. playedOut and submission only build
 * text: a golden recording with a later stop line, and the body posted to the server.
 */
#include "hall/hall_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/run_zeb.h"

namespace halltest {

std::string hallBinary() { return std::string(ZEB_BUILD_DIR) + "/zeb-hall"; }

bool HallProcess::start(const std::string& db, const std::map<std::string, std::string>& env) {
    errors = zebtest::makeTempDir() + "/stderr.txt";
    int out[2];
    if (::pipe(out) != 0) return false;
    pid = ::fork();
    // In the child, standard output goes into the pipe and standard error into the errors file. If
    // execl fails, _exit(127) ends the child, and the parent sees the pipe close with no line
    // read.
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err >= 0) ::dup2(err, 2);
        for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
        const std::string binary = hallBinary();
        ::execl(binary.c_str(), binary.c_str(), "serve", "--listen", "127.0.0.1:0", "--db",
                db.c_str(), "--site", "/nonexistent", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Each poll waits at most 200 ms, so the 30 s deadline is checked even while the server stays
    // silent. A read of 0 means every write end is closed, such as when the child has exited, and
    // ends the wait early.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const std::size_t at = line.find("127.0.0.1:");
    if (at == std::string::npos) {
        ADD_FAILURE() << "zeb-hall did not start: '" << line << "' " << zebtest::readFile(errors);
        kill();
        return false;
    }
    port = std::atoi(line.c_str() + at + 10);
    return port > 0;
}

bool HallProcess::running() { return pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0; }

bool HallProcess::stop() {
    if (pid <= 0) return false;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Cleared after the wait so that a later kill, or the destructor, does nothing.
    pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void HallProcess::kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
}

HallProcess::~HallProcess() { kill(); }

std::string playedOut(const std::string& golden) {
    std::istringstream in(
        zebtest::readFile(std::string(ZEB_SOURCE_DIR) + "/tests/golden/" + golden + ".zs"));
    std::string out, line;
    while (std::getline(in, line)) {
        // Every line ending in " stop" is dropped, and one stop line at 900000 is appended at the
        // end.
        if (line.size() >= 5 && line.compare(line.size() - 5, 5, " stop") == 0) continue;
        out += line + "\n";
    }
    return out + "900000 stop\n";
}

const std::vector<std::string>& goldenNames() {
    static const std::vector<std::string> names = {"full-cycle", "room1-complete",
                                                   "level5-beam-death", "special-room"};
    return names;
}

std::string submission(const std::string& name, const std::string& recording,
                       const std::string* tableBase64) {
    nlohmann::json body{{"name", name}, {"recording", recording}};
    // The "table" key is present only when a table is given.
    if (tableBase64 != nullptr) body["table"] = *tableBase64;
    return body.dump();
}

}  // namespace halltest
