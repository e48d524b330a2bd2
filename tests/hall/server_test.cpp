// zeb-hall serve end to end, as a player's browser or `zeb-hall submit`
// meets it: scores are the replays', every bad submission gets its error
// and the server goes on answering, the limits hold, and a kill at any
// moment loses no accepted entry and leaves no half entry.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "hall/base64.h"
#include "hall/hall_process.h"
#include "shell/high_score_file.h"
#include "support/run_zeb.h"

namespace {

using namespace halltest;
using nlohmann::json;

// Limits that the tests of the answers never reach by accident.
const std::map<std::string, std::string> generous = {{"ZEB_HALL_SUBMISSION_BURST", "1000"},
                                                     {"ZEB_HALL_REQUEST_BURST", "10000"}};

// A new temp folder per call, so each test's board starts empty; the sqlite: prefix is the form
// hall.start is given here.
std::string freshDb() { return "sqlite:" + zebtest::makeTempDir() + "/hall.sqlite"; }

// Long timeouts, so a replay of hours of menu, like the one the queue test posts, finishes before
// the client gives up.
httplib::Client client(const HallProcess& hall) {
    httplib::Client c("127.0.0.1", hall.port);
    c.set_read_timeout(120);
    c.set_write_timeout(120);
    return c;
}

// Parsed without exceptions: bad JSON gives a discarded value, so the checks after it fail instead
// of throwing; r must hold a response.
json bodyOf(const httplib::Result& r) { return json::parse(r->body, nullptr, false); }

// The score the game itself ends with on the recording, with table written as HS.DAT in a fresh
// data folder. This is the reference each served score must match.
float zebScore(const std::string& recording, const std::string* table) {
    const std::string dir = zebtest::makeTempDir();
    if (table != nullptr) zebtest::writeFile(dir + "/HS.DAT", *table);
    const zebtest::ZebRun run = zebtest::runZeb(recording, {"--data-dir", dir});
    EXPECT_EQ(run.status, 0) << run.errors;
    return run.number("score");
}

// Places 1 to 5 are set at 99999 down to 99995, above every score on the expected board, so the
// game asks for no name at game over.
std::string highTable() {
    zeb::HighScoreTable t;
    for (int p = 1; p <= 5; ++p) {
        t.name[p] = "HIGH" + std::to_string(p);
        t.score[p] = static_cast<float>(100000 - p);
    }
    return zeb::formatHighScores(t);
}

TEST(HallServer, SubmittedRunsAreScoredAsTheGamePlaysThemAndShownBack) {
    HallProcess hall;
    ASSERT_TRUE(hall.start(freshDb(), generous));
    auto c = client(hall);
    const std::string high = highTable(), high64 = zeb::encodeBase64(high);
    struct Stored {
        std::string id, name, recording;
        std::int64_t score;
        bool table;
    };
    std::vector<Stored> stored;
    // n counts across both loops, so each golden gives an odd-numbered name without the table and
    // the next even one with it.
    int n = 0;
    for (const std::string& golden : goldenNames()) {
        const std::string recording = playedOut(golden);
        for (const bool withTable : {false, true}) {
            SCOPED_TRACE(golden + (withTable ? " with a table" : ""));
            std::string name = "P";
            name += std::to_string(++n);
            // A score of the client's own is no part of a submission.
            json body = json::parse(submission(name, recording, withTable ? &high64 : nullptr));
            // The server must ignore this score; the check against zebScore below shows that it
            // did.
            body["score"] = 999999;
            const auto r = c.Post("/api/runs", body.dump(), "application/json");
            ASSERT_TRUE(r);
            ASSERT_EQ(r->status, 201) << r->body;
            const json a = bodyOf(r);
            const float expected = zebScore(recording, withTable ? &high : nullptr);
            // The served score is the game's float score cut to an integer.
            EXPECT_EQ(a["score"].get<std::int64_t>(), static_cast<std::int64_t>(expected));
            ASSERT_EQ(a["games"].size(), 1u);
            EXPECT_EQ(a["games"][0]["score"], a["score"]);
            // Kept so that each entry can be fetched back after the board is checked.
            stored.push_back({a["id"].get<std::string>(), name, recording,
                              a["score"].get<std::int64_t>(), withTable});
        }
    }
    // The board: highest first, equal scores in the order stored.
    const auto top = c.Get("/api/top?n=100");
    ASSERT_TRUE(top);
    ASSERT_EQ(top->status, 200);
    const json board = bodyOf(top);
    ASSERT_EQ(board.size(), stored.size());
    // Equal scores keep submission order. P5 and P6 were stored before P7 and P8 but come after
    // them, because 0 is below 1250.
    const std::vector<std::pair<std::int64_t, const char*>> order = {
        {14161, "P1"}, {14161, "P2"}, {2774, "P3"}, {2774, "P4"},
        {1250, "P7"},  {1250, "P8"},  {0, "P5"},    {0, "P6"}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(board[i]["rank"], i + 1);
        EXPECT_EQ(board[i]["score"], order[i].first);
        EXPECT_EQ(board[i]["name"], order[i].second);
        // Only the date's length, ten characters, is checked.
        EXPECT_EQ(board[i]["date"].get<std::string>().size(), 10u);
    }
    const auto three = c.Get("/api/top?n=3");
    ASSERT_TRUE(three);
    EXPECT_EQ(bodyOf(three).size(), 3u);
    // Every entry whole: its recording and table as submitted.
    for (const Stored& s : stored) {
        const auto r = c.Get(("/api/runs/" + s.id).c_str());
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200);
        const json e = bodyOf(r);
        EXPECT_EQ(e["id"], s.id);
        EXPECT_EQ(e["name"], s.name);
        EXPECT_EQ(e["score"], s.score);
        EXPECT_EQ(e["recording"], s.recording);
        if (s.table) EXPECT_EQ(e["table"], high64);
        else EXPECT_TRUE(e["table"].is_null());
        EXPECT_EQ(e["games"].size(), 1u);
    }
    // An unknown sixteen-digit id, the word nope and an empty id each get 404.
    for (const char* missing : {"/api/runs/0123456789abcdef", "/api/runs/nope", "/api/runs/"}) {
        const auto r = c.Get(missing);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << missing;
    }
    EXPECT_TRUE(hall.stop());
}

TEST(HallServer, BadSubmissionsGetTheirErrorAndTheServerGoesOn) {
    HallProcess hall;
    ASSERT_TRUE(hall.start(freshDb(), generous));
    auto c = client(hall);
    const std::string good = playedOut("room1-complete");
    const std::string bigTable = zeb::encodeBase64(std::string(5000, '1'));
    const std::string notTable = zeb::encodeBase64("these are not scores");
    const struct {
        const char* what;
        std::string body;
        int status;
        const char* error;  // a part of it
    } cases[] = {
        {"garbage", "\x01\xfe}{ not json", 400, "JSON"},
        {"an empty body", "", 400, "JSON"},
        {"an array", "[1, 2]", 400, "JSON"},
        {"deep nesting", std::string(100000, '[') + std::string(100000, ']'), 400, "JSON"},
        {"a 10 MB body", submission("Big", std::string(10 << 20, '#')), 413, "larger"},
        {"a recording over 1 MiB", submission("Big", std::string(1 << 20, '#').append("x")), 413,
         "1 MiB"},
        {"no name", json{{"recording", good}}.dump(), 400, "name"},
        {"a name with markup", submission("<b>x</b>", good), 400, "markup"},
        {"a name too long", submission("Elevenchars", good), 400, "name"},
        {"a control character", submission("a\tb", good), 400, "name"},
        {"no recording", json{{"name", "A"}}.dump(), 400, "recording"},
        {"a recording not text", json{{"name", "A"}, {"recording", 5}}.dump(), 400, "recording"},
        {"a bad script line", submission("A", "0 key C\n10 key P\n5 key 1\n"), 400,
         "recording:3: "},
        {"a NUL byte", submission("A", std::string("# a\0b\n0 key C\n", 14)), 400, "NUL"},
        {"a table not base64", submission("A", good, &good), 400, "table"},
        {"a table too big", submission("A", good, &bigTable), 400, "table"},
        {"a table that is no table", submission("A", good, &notTable), 400, "table"},
        {"a script that never ends", submission("A", "0 key C\n999999999 key P\n"), 422, "no game"},
        {"no game over", submission("A", "0 key C\n0 key P\n0 key 1\n5000 stop\n"), 422, "no game"},
    };
    // Each bad case is followed by a read of the board, which must still answer 200 with an empty
    // list.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const auto r = c.Post("/api/runs", k.body, "application/json");
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        EXPECT_EQ(r->status, k.status) << r->body;
        const json e = bodyOf(r);
        ASSERT_TRUE(e.is_object() && e["error"].is_string()) << r->body;
        EXPECT_NE(e["error"].get<std::string>().find(k.error), std::string::npos) << r->body;
        // ... and it goes on answering.
        const auto top = c.Get("/api/top");
        ASSERT_TRUE(top);
        EXPECT_EQ(top->status, 200);
        EXPECT_EQ(top->body, "[]");  // nothing stored unless the answer is 201
    }
    // An n of 0 or 101, an empty one, one that is not a number, or one too large for a 32-bit int
    // is refused with 400.
    for (const char* query : {"?n=0", "?n=101", "?n=abc", "?n=", "?n=-1", "?n=99999999999"}) {
        const auto r = c.Get((std::string("/api/top") + query).c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << query;
    }
    EXPECT_TRUE(hall.stop());
}

TEST(HallServer, OneAddressGets429PastItsShare) {
    HallProcess hall;
    ASSERT_TRUE(hall.start(freshDb(), {{"ZEB_HALL_SUBMISSION_BURST", "2"},
                                       {"ZEB_HALL_SUBMISSIONS_PER_MINUTE", "1"},
                                       {"ZEB_HALL_REQUEST_BURST", "20"},
                                       {"ZEB_HALL_REQUESTS_PER_MINUTE", "1"}}));
    auto c = client(hall);
    // A recording with no game over gets 422, yet it still counts against the submission burst.
    const std::string bad = submission("A", "0 key C\n0 key P\n0 key 1\n5000 stop\n");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(c.Post("/api/runs", bad, "application/json")->status, 422);
    auto r = c.Post("/api/runs", bad, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 429);
    EXPECT_GE(std::stoi(r->get_header_value("Retry-After")), 1);
    // Every request counts toward the address's whole share too.
    int refused = 0;
    // With the three posts, 25 reads make 28 requests against a burst of 20; at least 5 of them
    // must be refused.
    for (int i = 0; i < 25; ++i) refused += c.Get("/api/top")->status == 429;
    EXPECT_GE(refused, 5);
    EXPECT_TRUE(hall.stop());
}

TEST(HallServer, AFullQueueAnswers503WithRetryAfterNeverAHang) {
    HallProcess hall;
    // One worker and one queue place: of eight slow submissions sent at once, those that find both
    // taken get 503.
    ASSERT_TRUE(hall.start(freshDb(), {{"ZEB_HALL_WORKERS", "1"},
                                       {"ZEB_HALL_QUEUE", "1"},
                                       {"ZEB_HALL_SUBMISSION_BURST", "1000"}}));
    // Four hours of the menu to replay: a second or so each.
    const std::string slow = submission("Slow", "0 key C\n999999999 key P\n");
    std::vector<std::future<std::pair<int, std::string>>> answers;
    for (int i = 0; i < 8; ++i) {
        // hall and slow are captured by reference; each future is waited on below, before they go
        // out of scope.
        answers.push_back(std::async(std::launch::async, [&] {
            auto c = client(hall);
            const auto r = c.Post("/api/runs", slow, "application/json");
            return r ? std::make_pair(r->status, r->get_header_value("Retry-After"))
                     : std::make_pair(-1, std::string());
        }));
    }
    int busy = 0, played = 0;
    for (auto& a : answers) {
        const auto [status, retry] = a.get();
        if (status == 503) {
            ++busy;
            EXPECT_GE(std::stoi(retry), 1);
        } else {
            // A submission that was played ends without a game over, hence 422.
            EXPECT_EQ(status, 422);
            ++played;
        }
    }
    // At least the one the worker took is played; whether the queue's one
    // place was free when the others came depends on when the worker
    // thread ran, which a busy machine decides.
    EXPECT_GE(busy, 1);
    EXPECT_GE(played, 1);
    auto c = client(hall);
    // After the rush, the server still answers.
    EXPECT_EQ(c.Get("/api/top")->status, 200);
    EXPECT_TRUE(hall.stop());
}

TEST(HallServer, ASlowClientIsCutOffWhileOthersAreServed) {
    HallProcess hall;
    // A one-second timeout for a client that stops sending.
    ASSERT_TRUE(hall.start(freshDb(), {{"ZEB_HALL_TIMEOUT_SECONDS", "1"}}));
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(hall.port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    // The headers promise 1000 body bytes but only one is sent, so the server waits for the rest.
    const std::string part = "POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Length: 1000\r\n\r\n{";
    ASSERT_EQ(::send(s, part.data(), part.size(), 0), static_cast<ssize_t>(part.size()));
    auto c = client(hall);
    // While that connection hangs, another client is served.
    EXPECT_EQ(c.Get("/api/top")->status, 200);
    // The server gives up on the rest of the body and closes the connection.
    timeval limit{10, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const auto started = std::chrono::steady_clock::now();
    char buf[512];
    ssize_t n;
    // recv returns 0 when the server closes the connection, and -1 when the 10 s receive limit
    // passes first.
    while ((n = ::recv(s, buf, sizeof buf, 0)) > 0) {
    }
    const double waited =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(n, 0) << "the connection was not closed";
    // With the server's 1 s timeout, a close within 8 s leaves room for a slow machine.
    EXPECT_LT(waited, 8.0);
    ::close(s);
    EXPECT_TRUE(hall.stop());
}

// Every row of the file whole: the entry the API shows, nothing in between.
void expectWholeRows(const std::string& path, const std::string& recording,
                     std::set<std::string>& ids) {
    // Opened read-only. Every row must be the one submission in full: name Kill, score 2774, one
    // game and the same recording. Its id goes into ids for the caller's check, and a failing
    // ASSERT here returns from this function only.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT id, name, score, games, recording FROM runs", -1, &s,
                                 nullptr),
              SQLITE_OK);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const std::string id = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        ids.insert(id);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))), "Kill");
        EXPECT_EQ(sqlite3_column_int64(s, 2), 2774) << id;
        const json games =
            json::parse(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)), nullptr, false);
        EXPECT_TRUE(games.is_array() && games.size() == 1) << id;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 4))), recording)
            << id;
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
}

TEST(HallServer, AKillAtAnyMomentLosesNoAcceptedEntryAndLeavesNoHalfOne) {
    const std::string dir = zebtest::makeTempDir();
    const std::string path = dir + "/hall.sqlite";
    const std::string recording = playedOut("room1-complete");
    const std::string body = submission("Kill", recording);
    std::set<std::string> accepted;
    // A fixed seed, so the kill delays are the same on each run.
    std::mt19937 random(20240601);
    // Six kills at least, and more until two dozen entries were accepted (a
    // slow build accepts fewer before each kill).
    for (int round = 0; round < 40 && (round < 6 || accepted.size() < 24); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        HallProcess hall;
        ASSERT_TRUE(hall.start("sqlite:" + path, generous));
        std::mutex m;
        std::atomic<bool> stop{false};
        std::vector<std::thread> clients;
        // Four clients post the same submission until told to stop. Each 201's id is recorded
        // under the mutex, since the threads share accepted.
        for (int k = 0; k < 4; ++k) {
            clients.emplace_back([&] {
                auto c = client(hall);
                // A short read timeout bounds how long a post can hang on a server that is being
                // killed.
                c.set_read_timeout(10);
                while (!stop) {
                    const auto r = c.Post("/api/runs", body, "application/json");
                    if (!r) continue;  // the server is gone, or going
                    if (r->status == 201) {
                        std::lock_guard<std::mutex> lock(m);
                        accepted.insert(bodyOf(r)["id"].get<std::string>());
                    }
                }
            });
        }
        // A delay of 150 to 1049 ms before each kill, so the kills land at varying moments.
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + random() % 900));
        hall.kill();
        // stop is set after the kill, so clients are mid-request when it comes; their failed posts
        // then end the loops.
        stop = true;
        for (std::thread& t : clients) t.join();
    }
    // Fails here if 40 rounds did not accept 24 entries.
    ASSERT_GE(accepted.size(), 24u);
    std::set<std::string> inFile;
    expectWholeRows(path, recording, inFile);
    // A set holds each id once, so the count is 1 exactly when the accepted id reached the file.
    for (const std::string& id : accepted) EXPECT_EQ(inFile.count(id), 1u) << id;
    // And the server reads them all back.
    HallProcess hall;
    // A server started on the same file must serve every accepted entry.
    ASSERT_TRUE(hall.start("sqlite:" + path, generous));
    auto c = client(hall);
    for (const std::string& id : accepted) {
        const auto r = c.Get(("/api/runs/" + id).c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200) << id;
    }
    EXPECT_TRUE(hall.stop());
}

}  // namespace
