/*
 * Gives a test a PostgreSQL server of its own. start finds the newest installed binaries, runs
 * initdb into a fresh folder, starts postgres on a free loopback port, and polls with pqxx until a
 * connection succeeds. Both child processes are forked by spawn, which runs them as the postgres
 * user when we are root and appends their output to log.txt in that folder. stop signals the
 * server, waits for it and removes the folder, and start calls it when the server never answers.
 */
#include "hall/postgres_server.h"

#include <fcntl.h>
#include <glob.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <pqxx/pqxx>
#include <thread>
#include <vector>

#include "support/run_zeb.h"

namespace halltest {

namespace {

// The newest PostgreSQL Debian installed (/usr/lib/postgresql/VERSION/bin).
std::string postgresBin() {
    // glob sorts its matches unless told not to, so the last one is the highest in that order.
    glob_t g{};
    std::string found;
    if (::glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &g) == 0 && g.gl_pathc > 0)
        found = g.gl_pathv[g.gl_pathc - 1];
    ::globfree(&g);
    // Dropping the six characters of "initdb" leaves the bin folder with its slash, so callers
    // append a program name directly; an empty result means nothing was found.
    return found.empty() ? found : found.substr(0, found.size() - 6);
}

// Binding port 0 lets the kernel pick an unused loopback port, which getsockname reads back; the
// socket is then closed so postgres can bind that port.
int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

// Starts `argv` as `user` (nullptr: as we are), its output to `log`.
pid_t spawn(const passwd* user, const std::vector<std::string>& argv, const std::string& log) {
    // The parent returns here with the child's id; only the child goes on.
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd >= 0) {
        ::dup2(fd, 1);
        ::dup2(fd, 2);
    }
    if (user != nullptr) {
        // Groups are changed before setuid, since without root they can no longer be changed. 126
        // tells a failed switch apart from a failed execv (127).
        if (::setgid(user->pw_gid) != 0 || ::initgroups(user->pw_name, user->pw_gid) != 0 ||
            ::setuid(user->pw_uid) != 0)
            ::_exit(126);
    }
    ::setsid();  // a Ctrl+C at the test's terminal is the test's, not the server's
    // execv takes a null-terminated array of char*, and the strings in argv stay alive until execv
    // replaces the process.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

}  // namespace

bool PostgresServer::start() {
    const std::string bin = postgresBin();
    if (bin.empty()) {
        ADD_FAILURE() << "no PostgreSQL in /usr/lib/postgresql (scripts/zeb installs postgresql)";
        return false;
    }
    const passwd* user = nullptr;
    if (::geteuid() == 0) {
        user = ::getpwnam("postgres");
        if (user == nullptr) {
            ADD_FAILURE() << "running as root, and there is no user postgres to run PostgreSQL";
            return false;
        }
        // The build tree may lie where only root may enter (/root): the
        // server's folder is then one of its own under /tmp, given to postgres.
        dir = zebtest::makeTempDir();
        if (::chown(dir.c_str(), user->pw_uid, user->pw_gid) != 0) {
            ADD_FAILURE() << "cannot give " << dir << " to postgres";
            return false;
        }
    } else {
        // Each start that is not root gets its own run.XXXXXX below this folder, filled in by
        // mkdtemp in the writable pattern.
        dir = std::string(ZEB_BUILD_DIR) + "/test-postgres";
        std::filesystem::create_directories(dir);
        char pattern[4096];
        std::snprintf(pattern, sizeof pattern, "%s/run.XXXXXX", dir.c_str());
        if (::mkdtemp(pattern) == nullptr) {
            ADD_FAILURE() << "cannot make a folder in " << dir;
            return false;
        }
        dir = pattern;
    }
    const std::string data = dir + "/data", log = dir + "/log.txt";
    int status = 0;
    // Trust authentication and the superuser zeb let url() connect with no password.
    const pid_t init = spawn(user,
                             {bin + "initdb", "-D", data, "-U", "zeb", "--auth=trust", "-E", "UTF8",
                              "--no-sync", "--no-instructions"},
                             log);
    ::waitpid(init, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "initdb failed: " << zebtest::readFile(log);
        return false;
    }
    port = freePort();
    pid = spawn(user,
                {bin + "postgres", "-D", data, "-p", std::to_string(port), "-k", dir, "-c",
                 "listen_addresses=127.0.0.1", "-c", "max_connections=100"},
                log);
    // Up to 60 s of tries, 100 ms apart; the connection made only to test is closed as c leaves
    // scope.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
        try {
            pqxx::connection c(url());
            return true;
        } catch (const std::exception&) {
            // With WNOHANG, waitpid returns the pid only once the server has exited; more tries
            // are then pointless, and pid -1 keeps stop from signalling it.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ADD_FAILURE() << "PostgreSQL did not start: " << zebtest::readFile(log);
    stop();
    return false;
}

// pid and dir are reset, so a second call, as from the destructor after an explicit stop, does
// nothing.
void PostgresServer::stop() {
    if (pid > 0) {
        ::kill(pid, SIGINT);  // the fast shutdown
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
        dir.clear();
    }
}

}  // namespace halltest
