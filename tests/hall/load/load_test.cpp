// The hall under load on this machine, with SQLite and with PostgreSQL:
// 1,000 submissions from 16 clients at once, every one answered 201 in the
// end (a 503 is the one refusal allowed, and its client comes back after
// Retry-After), and every accepted entry on the board afterwards. The
// figures go to standard output and to the build tree (hall-load-NAME.txt)
// for docs/figures.md.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "hall/hall_process.h"
#include "hall/postgres_server.h"
#include "support/run_zeb.h"

namespace {

using namespace halltest;
using Clock = std::chrono::steady_clock;

// With 1000 submissions spread round-robin over the four recordings, each recording is submitted
// exactly 250 times.
constexpr int submissions = 1000;
constexpr int clients = 16;

// The four golden runs played out and their scores, as the game reaches them.
const std::int64_t goldenScores[] = {14161, 2774, 0, 1250};

// Returns the process's user plus system processor time in seconds, or 0 when its stat file has no
// ')' to find.
double processorSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name field is in parentheses and may itself hold spaces, so fields are counted
    // from the last ')'. Skipping ") " puts the stream at field 3, which makes fields 14 and 15
    // utime and stime, both in clock ticks.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Submits every run from 16 threads at once, then checks each accepted entry and the top 100, and
// writes the throughput and latency figures.
void load(const std::string& db, const std::string& label) {
    HallProcess hall;
    ASSERT_TRUE(hall.start(
        db, {{"ZEB_HALL_SUBMISSION_BURST", "100000"}, {"ZEB_HALL_REQUEST_BURST", "100000"}}));
    std::vector<std::string> bodies;
    // Bodies follow goldenNames' order (full-cycle, room1-complete, level5-beam-death,
    // special-room), which is the order of goldenScores, so bodies[which] and goldenScores[which]
    // belong together.
    for (const std::string& g : goldenNames()) bodies.push_back(playedOut(g));

    std::mutex m;
    std::vector<std::pair<std::string, std::int64_t>> accepted;  // id, score
    std::vector<double> latencies;
    // next hands out submission numbers. The other three count refusals and failures across all
    // threads without a lock.
    std::atomic<int> next{0}, busy{0}, otherStatus{0}, noAnswer{0};
    const double cpuBefore = processorSeconds(hall.pid);
    const Clock::time_point started = Clock::now();
    std::vector<std::thread> threads;
    for (int k = 0; k < clients; ++k) {
        threads.emplace_back([&, k] {
            httplib::Client c("127.0.0.1", hall.port);
            c.set_read_timeout(120);
            // next++ is atomic, so each number from 0 to 999 is taken by exactly one thread, and
            // each thread stops once the numbers run out.
            for (int i; (i = next++) < submissions;) {
                const int which = i % 4;
                // Names are unique per submission, such as "L3-517" for client 3 taking number
                // 517.
                std::string name = "L";
                name.append(std::to_string(k)).append("-").append(std::to_string(i));
                const std::string body = submission(name, bodies[which]);
                // Only a 503 leads to another attempt, after sleeping the seconds given in
                // Retry-After. No answer or any status other than 201 fails the test and gives up
                // on this submission.
                for (int attempt = 0; attempt < 200; ++attempt) {
                    const Clock::time_point sent = Clock::now();
                    const auto r = c.Post("/api/runs", body, "application/json");
                    // Timed per attempt, so the latency kept for an accepted submission is that of
                    // its final attempt only.
                    const double seconds =
                        std::chrono::duration<double>(Clock::now() - sent).count();
                    if (!r) {
                        ++noAnswer;
                        ADD_FAILURE() << "no answer: " << httplib::to_string(r.error());
                        break;
                    }
                    if (r->status == 503) {
                        ++busy;
                        std::this_thread::sleep_for(
                            std::chrono::seconds(std::stoi(r->get_header_value("Retry-After"))));
                        continue;
                    }
                    if (r->status != 201) {
                        ++otherStatus;
                        ADD_FAILURE() << r->status << " " << r->body;
                        break;
                    }
                    const auto a = nlohmann::json::parse(r->body);
                    // The lock guards accepted and latencies, which every thread appends to.
                    std::lock_guard<std::mutex> lock(m);
                    accepted.emplace_back(a["id"].get<std::string>(),
                                          a["score"].get<std::int64_t>());
                    EXPECT_EQ(a["score"].get<std::int64_t>(), goldenScores[which]);
                    latencies.push_back(seconds);
                    break;
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    const double cpu = processorSeconds(hall.pid) - cpuBefore;
    EXPECT_EQ(noAnswer, 0);
    EXPECT_EQ(otherStatus, 0);
    // A submission that was given up on is missing here, so this count catches any loss the
    // counters above did not.
    ASSERT_EQ(accepted.size(), static_cast<std::size_t>(submissions));

    // Every accepted entry is on the board, as it was accepted.
    httplib::Client c("127.0.0.1", hall.port);
    for (const auto& [id, score] : accepted) {
        const auto r = c.Get(("/api/runs/" + id).c_str());
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << id;
        EXPECT_EQ(nlohmann::json::parse(r->body)["score"].get<std::int64_t>(), score);
    }
    const auto top = c.Get("/api/top?n=100");
    ASSERT_TRUE(top);
    const auto board = nlohmann::json::parse(top->body);
    ASSERT_EQ(board.size(), 100u);
    // 14161 is the highest of the four scores and 250 entries carry it, so every one of the 100
    // top rows has that score.
    for (const auto& row : board) EXPECT_EQ(row["score"], 14161);  // 250 such entries
    EXPECT_TRUE(hall.stop());

    std::sort(latencies.begin(), latencies.end());
    // Nearest-rank percentile: index floor(q × n), capped at n − 1. With 1000 latencies, p50 is
    // element 500 and p99 is element 990. The assert above ensures the list is not empty.
    const auto at = [&](double q) {
        return latencies[std::min(
            latencies.size() - 1,
            static_cast<std::size_t>(q * static_cast<double>(latencies.size())))];
    };
    // hardware_concurrency may return 0, so the core count is at least 1 to keep the division
    // valid.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    char text[1024];
    // When the server's measured processor time is 0, 0.0 is written instead of dividing by it.
    std::snprintf(text, sizeof text,
                  "%s: %d submissions from %d clients in %.1f s on %u cores: %.1f submissions/s, "
                  "%.1f verifications/s per core (%.1f per processor-second of the server), "
                  "latency p50 %.0f ms, p99 %.0f ms, %d answers 503\n",
                  label.c_str(), submissions, clients, wall, cores, submissions / wall,
                  submissions / wall / cores, cpu > 0 ? submissions / cpu : 0.0, at(0.5) * 1000,
                  at(0.99) * 1000, busy.load());
    std::fputs(text, stdout);
    std::ofstream(std::string(ZEB_BUILD_DIR) + "/hall-load-" + label + ".txt") << text;
}

// The database is a new file in a new temporary directory, given as "sqlite:" followed by its
// path.
TEST(HallLoad, SQLite) { load("sqlite:" + zebtest::makeTempDir() + "/hall.sqlite", "SQLite"); }

TEST(HallLoad, PostgreSQL) {
    PostgresServer pg;
    // PostgreSQL is started first, and the hall is then pointed at its URL.
    ASSERT_TRUE(pg.start());
    load(pg.url(), "PostgreSQL");
}

}  // namespace
