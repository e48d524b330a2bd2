// zeb-hall: the hall of fame, where every score is a replay.
//
//   zeb-hall serve [--listen ADDR:PORT] [--db URL] [--site DIR]
//   zeb-hall submit FILE --name NAME --server URL [--table HS.DAT]
//
// docs/hall.md says how to run it for others, its limits and the
// environment variables that tune them.
#include <signal.h>
#include <unistd.h>

#include <httplib.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "hall/base64.h"
#include "hall/player_name.h"
#include "hall/server.h"
#include "hall/store.h"
#include "machine/diagnostics.h"
#include "os/player_dirs.h"
#include "os/whole_file.h"

namespace {

using namespace zeb;

const char* const usage =
    "usage: zeb-hall serve [--listen ADDR:PORT] [--db URL] [--site DIR]\n"
    "       zeb-hall submit FILE --name NAME --server URL [--table HS.DAT]\n";

// Exit status 2 marks a command-line or tuning error, apart from status 1 for a failure while
// running. The reason is printed ahead of the usage.
[[noreturn]] void badCommandLine(const std::string& what) {
    std::fprintf(stderr, "zeb-hall: %s\n%s", what.c_str(), usage);
    std::exit(2);
}

// A whole number from the environment, for tuning the limits.
double tuned(const char* name, double fallback, double least, double most) {
    // Unset and empty both give the fallback, so an empty exported variable keeps the default.
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    // Refuses text left after the number, a range error, and any value outside least to most. The
    // negated test also refuses NaN, since NaN compares false both ways. "12x" leaves end at 'x'
    // and fails.
    if (errno != 0 || *end != '\0' || !(v >= least && v <= most))
        badCommandLine(std::string("bad value of ") + name + ": '" + text + "'");
    return v;
}

std::string defaultDatabase() {
    const std::string dir = userDataDir();
    // With no user data folder, the database file lands in the current directory.
    return "sqlite:" + (dir.empty() ? std::string("hall.sqlite") : dir + "/hall.sqlite");
}

// The replays' folders, in a folder of this server's own under the system's
// temporary folder, removed when it stops.
std::string makeWorkDir() {
    // TMPDIR is used only when it is an absolute path; otherwise the folder goes under /tmp.
    const char* tmp = std::getenv("TMPDIR");
    std::string path =
        std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/zeb-hall.XXXXXX";
    // mkdtemp rewrites the six X's in place, so the path goes in as a writable buffer through
    // data().
    if (::mkdtemp(path.data()) == nullptr) {
        std::fprintf(stderr, "zeb-hall: cannot make a folder for the replays in %s: %s\n",
                     path.c_str(), std::strerror(errno));
        std::exit(1);
    }
    return path;
}

int serve(int argc, char** argv) {
    HallConfig config;
    std::string db = defaultDatabase();
    config.site = ZEB_HALL_SITE_DIR;
    // Every option takes the next argument as its value, so i moves by two. An option left without
    // a value is refused before its name is even checked.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) badCommandLine("no value for " + arg);
        const std::string value = argv[++i];
        if (arg == "--listen") {
            // The last colon splits off the port, so in [::1]:8080 the address keeps its own
            // colons.
            const std::size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0)
                badCommandLine("--listen takes ADDR:PORT");
            const std::string port = value.substr(colon + 1);
            char* end = nullptr;
            const long p = std::strtol(port.c_str(), &end, 10);
            if (port.empty() || *end != '\0' || p < 0 || p > 65535)
                badCommandLine("bad port in --listen " + value);
            config.host = value.substr(0, colon);
            // Brackets around an IPv6 address are stripped for binding and added back when the
            // address is printed.
            if (config.host.size() > 2 && config.host.front() == '[' && config.host.back() == ']')
                config.host = config.host.substr(1, config.host.size() - 2);
            config.port = static_cast<int>(p);
        } else if (arg == "--db") {
            db = value;
        } else if (arg == "--site") {
            config.site = value;
        } else {
            badCommandLine("unknown option " + arg);
        }
    }
    // The limits are read after the options, so a bad value stops start-up before the store is
    // opened.
    config.workers = static_cast<int>(tuned("ZEB_HALL_WORKERS", 0, 0, 256));
    config.queued = static_cast<int>(tuned("ZEB_HALL_QUEUE", 0, 0, 100000));
    // The value is in milliseconds of game clock. The default 14400000 is four hours, and times
    // 1000 makes microseconds.
    config.limits.clockUs =
        static_cast<std::int64_t>(tuned("ZEB_HALL_MAX_CLOCK", 14400000, 1, 1e9)) * 1000;
    config.limits.cpuSeconds = tuned("ZEB_HALL_MAX_CPU_SECONDS", 20, 0.01, 3600);
    config.submissionsPerMinute = tuned("ZEB_HALL_SUBMISSIONS_PER_MINUTE", 12, 0.01, 1e9);
    config.submissionBurst = tuned("ZEB_HALL_SUBMISSION_BURST", 6, 1, 1e9);
    config.requestsPerMinute = tuned("ZEB_HALL_REQUESTS_PER_MINUTE", 600, 0.01, 1e9);
    config.requestBurst = tuned("ZEB_HALL_REQUEST_BURST", 120, 1, 1e9);
    config.readTimeoutSeconds = config.writeTimeoutSeconds =
        static_cast<int>(tuned("ZEB_HALL_TIMEOUT_SECONDS", 10, 1, 3600));

    // SIGINT and SIGTERM stop the server between requests; every thread
    // started from here on leaves them to the one that waits for them.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    // The signals are blocked before any thread exists, so every later thread inherits the mask
    // and only the waiter's sigwait receives them. SIGPIPE is ignored so that a peer closing its
    // socket fails a write instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    std::string problem;
    // On failure the reason is in problem and the process exits before any work folder exists, so
    // there is nothing to remove.
    std::unique_ptr<Store> store = openStore(db, problem);
    if (!store) {
        std::fprintf(stderr, "zeb-hall: %s\n", problem.c_str());
        return 1;
    }
    config.workDir = makeWorkDir();
    // These are copied because config is moved into the server below, yet the folder to remove and
    // the host to print are still needed after that.
    const std::string workDir = config.workDir;
    const std::string host = config.host;
    int status = 0;
    {
        // The server lives in this block so it is destroyed before its work folder is removed
        // below.
        HallServer server(std::move(config), std::move(store));
        if (!server.bind(problem)) {
            std::fprintf(stderr, "zeb-hall: %s\n", problem.c_str());
            status = 1;
        } else {
            // Waits for SIGINT or SIGTERM, then asks the server to stop, which lets serve below
            // return.
            std::thread waiter([&server, stopping] {
                int signal = 0;
                sigwait(&stopping, &signal);
                server.stop();
            });
            // A colon in the host means IPv6, which a URL writes inside brackets.
            const bool v6 = host.find(':') != std::string::npos;
            std::printf("zeb-hall: the hall of fame is at http://%s%s%s:%d/\n", v6 ? "[" : "",
                        host.c_str(), v6 ? "]" : "", server.boundPort());
            std::fflush(stdout);
            server.serve();
            // Stopped by a signal, or the listening socket failed: make sure
            // the waiter ends either way.
            ::kill(::getpid(), SIGTERM);
            // The SIGTERM sent just above is blocked in every thread, so it stays pending until
            // the waiter's sigwait takes it. The waiter therefore ends even when serve returned
            // without a signal.
            waiter.join();
        }
    }
    std::error_code ec;
    // Any error lands in ec and is ignored, so it does not change the exit status.
    std::filesystem::remove_all(workDir, ec);
    return status;
}

// Sends one recording to the server and prints the score with a link to its entry. A read, network
// or refused request exits with status 1.
int submit(int argc, char** argv) {
    std::string file, name, server, tablePath;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // The only argument not starting with "--" is the recording file; a second such argument
        // is refused.
        if (arg.rfind("--", 0) != 0) {
            if (!file.empty()) badCommandLine("one recording at a time");
            file = arg;
            continue;
        }
        if (i + 1 >= argc) badCommandLine("no value for " + arg);
        const std::string value = argv[++i];
        if (arg == "--name") name = value;
        else if (arg == "--server") server = value;
        else if (arg == "--table") tablePath = value;
        else badCommandLine("unknown option " + arg);
    }
    if (file.empty() || name.empty() || server.empty())
        badCommandLine("submit needs FILE, --name and --server");
    // The name is checked before any file is read or anything is sent.
    if (const std::string why = nameProblem(name); !why.empty()) badCommandLine(why);
    std::string recording;
    if (const int err = readWholeFile(file.c_str(), recording, maxRecordingBytes + 1); err != 0) {
        std::fprintf(stderr, "zeb-hall: cannot read %s: %s\n", file.c_str(), std::strerror(err));
        return 1;
    }
    nlohmann::json body{{"name", name}, {"recording", recording}};
    if (!tablePath.empty()) {
        std::string table;
        if (const int err = readWholeFile(tablePath.c_str(), table); err != 0) {
            std::fprintf(stderr, "zeb-hall: cannot read %s: %s\n", tablePath.c_str(),
                         std::strerror(err));
            return 1;
        }
        // The table file may hold any bytes, so it travels inside the JSON as Base64 text.
        body["table"] = encodeBase64(table);
    }
    while (!server.empty() && server.back() == '/') server.pop_back();
    // The trailing slashes trimmed just above keep the printed link from getting a doubled slash.
    httplib::Client client(server);
    client.set_connection_timeout(10);
    client.set_read_timeout(120);
    // With error_handler_t::replace, invalid UTF-8 in the recording or the name becomes
    // replacement characters instead of a thrown exception.
    const auto res = client.Post(
        "/api/runs", body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
        "application/json");
    if (!res) {
        std::fprintf(stderr, "zeb-hall: no answer from %s (%s)\n", server.c_str(),
                     httplib::to_string(res.error()).c_str());
        return 1;
    }
    // Parsed without exceptions: a body that is not JSON gives a discarded value, which fails the
    // is_object checks below.
    const nlohmann::json reply = nlohmann::json::parse(res->body, nullptr, false);
    // Only status 201 counts as accepted. Otherwise the server's "error" string is shown when
    // there is one, else the bare status.
    if (res->status != 201) {
        const std::string error =
            reply.is_object() && reply.contains("error") && reply["error"].is_string()
                ? reply["error"].get<std::string>()
                : "status " + std::to_string(res->status);
        std::fprintf(stderr, "zeb-hall: refused (%d): %s\n", res->status, error.c_str());
        return 1;
    }
    // Both fields are type-checked first, because get would throw on a value of another type.
    if (!reply.is_object() || !reply.contains("id") || !reply["id"].is_string() ||
        !reply.contains("score") || !reply["score"].is_number_integer()) {
        std::fprintf(stderr, "zeb-hall: the server's answer cannot be read\n");
        return 1;
    }
    // The entry's link is the server URL with the id as the hall-run query parameter.
    std::printf("score %lld, entry %s: %s/?hall-run=%s\n",
                static_cast<long long>(reply["score"].get<std::int64_t>()),
                reply["id"].get<std::string>().c_str(), server.c_str(),
                reply["id"].get<std::string>().c_str());
    return 0;
}

}  // namespace

// The first argument picks the command, and each command reads its own options from argv[2] on.
// badCommandLine never returns, so falling off the end cannot happen.
int main(int argc, char** argv) {
    if (argc < 2) badCommandLine("no command");
    const std::string command = argv[1];
    if (command == "serve") return serve(argc, argv);
    if (command == "submit") return submit(argc, argv);
    if (command == "--help") {
        std::fputs(usage, stdout);
        return 0;
    }
    badCommandLine("unknown command " + command);
}
