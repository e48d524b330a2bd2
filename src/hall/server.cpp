/*
 * Serves the hall's JSON API through cpp-httplib, and also a static site when one is configured.
 * Every request first spends from a per-address request limit. A submission also passes its own
 * limit and checks of shape and size, then is replayed by the verifier pool while the HTTP thread
 * waits. It is stored only when the replay ended at least one game. The constructor builds the
 * verifiers and the routes; bind() must then succeed before serve(), and stop() ends serve().
 */
#include "hall/server.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <httplib.h>
#include <ctime>
#include <future>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "hall/base64.h"
#include "hall/player_name.h"
#include "hall/rate_limit.h"
#include "hall/store.h"
#include "hall/verifier_pool.h"
#include "machine/diagnostics.h"

namespace zeb {

using json = nlohmann::ordered_json;

namespace {

// The body of a submission at its largest: a recording of 1 MiB written as
// a JSON string (every line end taking two characters), and a table.
constexpr std::size_t maxBodyBytes = 2 * maxRecordingBytes + 64 * 1024;

// Invalid UTF-8 in any string, such as a name or a recording, is written as U+FFFD instead of
// making dump throw.
void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace),
                    "application/json; charset=utf-8");
}

void refuse(httplib::Response& res, int status, const std::string& error) {
    answer(res, status, json{{"error", error}});
}

// The current date in UTC as YYYY-MM-DD: ten characters and the terminator, within the 16-byte
// buffer.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    ::gmtime_r(&now, &t);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &t);
    return text;
}

// 16 hexadecimal digits from the system's random source: an entry's name
// in links, never guessed from its neighbours.
std::string newId() {
    thread_local std::random_device random;
    static constexpr char digits[] = "0123456789abcdef";
    std::string id;
    // Four draws give four hex digits each, taken from the low 16 bits with the lowest nibble
    // first, making the 16 lowercase digits that isId accepts.
    for (int i = 0; i < 4; ++i) {
        const unsigned v = random();
        for (int k = 0; k < 4; ++k) id += digits[v >> (4 * k) & 15];
    }
    return id;
}

// Accepts exactly 16 lowercase hex digits, so entry() sends no other text to the store.
bool isId(const std::string& s) {
    if (s.size() != 16) return false;
    for (const char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// A JSON body kept one level deep: anything nested deeper is dropped as it
// is read, so a body of a million brackets costs no more than its bytes.
json readBody(const std::string& body) {
    // With exceptions off, text that is not JSON gives a discarded value, which submit's
    // is_object() check refuses.
    return json::parse(
        body, [](int depth, json::parse_event_t, json&) { return depth <= 1; }, false);
}

// The same fields as gamesJson writes, built as a JSON value to nest in a response instead of as
// text.
json gamesOf(const std::vector<GameOver>& games) {
    json list = json::array();
    for (const GameOver& g : games)
        list.push_back({{"score", g.score}, {"level", g.level}, {"room", g.room}});
    return list;
}

}  // namespace

struct HallServer::Parts {
    HallConfig config;
    std::unique_ptr<Store> store;
    std::unique_ptr<VerifierPool> verifiers;
    RateLimit submissions;
    RateLimit requests;
    httplib::Server http;
    int listening = -1;  // the listening socket, once bound

    // The two limiters read config after it has been moved in, which works because config is
    // declared before them.
    Parts(HallConfig c, std::unique_ptr<Store> s)
        : config(std::move(c)),
          store(std::move(s)),
          submissions(config.submissionsPerMinute, config.submissionBurst),
          requests(config.requestsPerMinute, config.requestBurst) {}

    void submit(const httplib::Request& req, httplib::Response& res);
    void top(const httplib::Request& req, httplib::Response& res);
    void entry(const httplib::Request& req, httplib::Response& res);
    void routes();
};

void HallServer::Parts::submit(const httplib::Request& req, httplib::Response& res) {
    int wait = 0;
    // The submission limit is checked before the body is parsed, so a refused client costs no
    // parsing or replay.
    if (!submissions.allow(req.remote_addr, wait)) {
        res.set_header("Retry-After", std::to_string(wait));
        return refuse(res, 429, "too many submissions from this address; try again later");
    }
    const json body = readBody(req.body);
    if (!body.is_object()) return refuse(res, 400, "the body is not a JSON object");
    const auto name = body.find("name");
    const auto recording = body.find("recording");
    const auto table = body.find("table");
    if (name == body.end() || !name->is_string()) return refuse(res, 400, "name: missing");
    if (const std::string why = nameProblem(name->get_ref<const std::string&>()); !why.empty())
        return refuse(res, 400, why);
    if (recording == body.end() || !recording->is_string())
        return refuse(res, 400, "recording: missing");
    Submission s;
    s.recording = recording->get<std::string>();
    if (s.recording.size() > maxRecordingBytes)
        return refuse(res, 413, "recording: more than 1 MiB");
    // A recording holding a NUL byte is refused before any replay.
    if (s.recording.find('\0') != std::string::npos)
        return refuse(res, 400, "recording: a NUL byte is no part of a script");
    // The table is optional, and absent or null means none. A string longer than twice
    // maxTableBytes is refused before it is decoded, and the decoded bytes go to the verifier in
    // s.table.
    if (table != body.end() && !table->is_null()) {
        if (!table->is_string() ||
            table->get_ref<const std::string&>().size() > 2 * maxTableBytes ||
            !decodeBase64(table->get_ref<const std::string&>(), s.table))
            return refuse(res, 400, "table: not base64");
        s.hasTable = true;
    }

    std::future<Verdict> pending;
    // A false submit means the queue of replays is full, so the client is told to retry in two
    // seconds instead of waiting.
    if (!verifiers->submit(std::move(s), pending)) {
        res.set_header("Retry-After", "2");
        return refuse(res, 503, "the verifiers are busy; try again in a moment");
    }
    // Blocks this HTTP thread until a verifier answers, so each waiting submission holds one of
    // the httpThreads threads.
    const Verdict v = pending.get();
    switch (v.kind) {
        case Verdict::Kind::badRecording:
        case Verdict::Kind::badTable: return refuse(res, 400, v.message);
        case Verdict::Kind::outOfTime: return refuse(res, 422, v.message);
        case Verdict::Kind::failed:
            // The verifier's own message goes only to the server's log; the client sees a fixed
            // text.
            tellPlayer("%s", v.message.c_str());
            return refuse(res, 500, "the server could not replay the run");
        case Verdict::Kind::played: break;
    }
    if (v.games.empty()) return refuse(res, 422, "no game ended in the run");

    Entry e;
    e.id = newId();
    e.name = name->get<std::string>();
    const GameOver& best = bestGame(v);
    e.score = best.score;
    e.level = best.level;
    e.games = v.games;
    e.date = today();
    // s, with its recording, was moved into the verifier pool, so the stored text is read from the
    // body again.
    e.recording = recording->get<std::string>();
    // The table is kept as the base64 text that was submitted; with none it stays empty, and
    // entry() sends that back as null.
    if (table != body.end() && table->is_string()) e.table = table->get<std::string>();
    std::string problem;
    if (!store->add(e, problem)) {
        tellPlayer("cannot store an entry: %s", problem.c_str());
        return refuse(res, 500, "the entry could not be stored");
    }
    answer(res, 201, json{{"id", e.id}, {"score", e.score}, {"games", gamesOf(e.games)}});
}

void HallServer::Parts::top(const httplib::Request& req, httplib::Response& res) {
    // Digits are read by hand, and any other character, or a value already past 100 before the
    // next digit, sets n to 0. For 150, n goes 1, 15, 150 and is refused; for 10000, the fifth
    // digit finds 1000 and stops at 0. An empty value gives 0 too.
    int n = 10;
    if (req.has_param("n")) {
        const std::string text = req.get_param_value("n");
        n = 0;
        for (const char c : text) {
            if (c < '0' || c > '9' || n > 100) {
                n = 0;
                break;
            }
            n = n * 10 + (c - '0');
        }
        if (n < 1 || n > 100) return refuse(res, 400, "n: a whole number from 1 to 100");
    }
    std::vector<TopRow> rows;
    std::string problem;
    if (!store->top(n, rows, problem)) {
        tellPlayer("cannot read the board: %s", problem.c_str());
        return refuse(res, 500, "the board could not be read");
    }
    json list = json::array();
    for (const TopRow& r : rows)
        list.push_back({{"rank", r.rank},
                        {"id", r.id},
                        {"name", r.name},
                        {"score", r.score},
                        {"level", r.level},
                        {"date", r.date}});
    answer(res, 200, list);
}

void HallServer::Parts::entry(const httplib::Request& req, httplib::Response& res) {
    // The route takes any text without a slash, but only a well-formed id reaches the store; for
    // any other, found stays false and the answer is 404.
    const std::string id = req.matches[1];
    Entry e;
    bool found = false;
    std::string problem;
    if (isId(id) && !store->find(id, e, found, problem)) {
        tellPlayer("cannot read an entry: %s", problem.c_str());
        return refuse(res, 500, "the entry could not be read");
    }
    if (!found) return refuse(res, 404, "no such entry");
    answer(res, 200,
           json{{"id", e.id},
                {"name", e.name},
                {"score", e.score},
                {"games", gamesOf(e.games)},
                {"date", e.date},
                {"recording", e.recording},
                {"table", e.table.empty() ? json(nullptr) : json(e.table)}});
}

void HallServer::Parts::routes() {
    http.new_task_queue = [n = config.httpThreads] { return new httplib::ThreadPool(n); };
    // The library listens with a queue of 5 connections: a burst of
    // clients overflows it and the kernel drops some of them. The socket is
    // kept here so that bind() can give it the system's own queue length.
    http.set_socket_options([this](int socket) {
        httplib::default_socket_options(socket);
        // Keeps the socket so that bind() can call listen() on it again with SOMAXCONN.
        listening = socket;
    });
    http.set_payload_max_length(maxBodyBytes);
    http.set_read_timeout(config.readTimeoutSeconds, 0);
    http.set_write_timeout(config.writeTimeoutSeconds, 0);
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(100);
    http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Content-Type-Options", "nosniff");
        int wait = 0;
        // Every request, static files included, spends a token of the request limit; Unhandled
        // lets routing go on.
        if (requests.allow(req.remote_addr, wait))
            return httplib::Server::HandlerResponse::Unhandled;
        res.set_header("Retry-After", std::to_string(wait));
        refuse(res, 429, "too many requests from this address; try again later");
        return httplib::Server::HandlerResponse::Handled;
    });
    http.Post("/api/runs",
              [this](const httplib::Request& req, httplib::Response& res) { submit(req, res); });
    http.Get("/api/top",
             [this](const httplib::Request& req, httplib::Response& res) { top(req, res); });
    http.Get(R"(/api/runs/([^/]*))",
             [this](const httplib::Request& req, httplib::Response& res) { entry(req, res); });
    // What the library answers by itself (413 for a body too large, 404,
    // 400 for a request it cannot read) says so in the API's words.
    http.set_error_handler([](const httplib::Request& req, httplib::Response& res) {
        // A body already set, such as a handler's own JSON error, is left alone. Outside /api/
        // only 413 is rewritten, so the site's paths keep the library's own answers.
        if (!res.body.empty()) return;
        if (req.path.rfind("/api/", 0) == 0 || res.status == 413) {
            const char* error = res.status == 413   ? "the body is larger than a submission may be"
                                : res.status == 404 ? "not found"
                                                    : "bad request";
            refuse(res, res.status, error);
        }
    });
    // An exception escaping a handler becomes a plain 500, and its message is not sent.
    http.set_exception_handler([](const httplib::Request&, httplib::Response& res,
                                  std::exception_ptr) { refuse(res, 500, "the server failed"); });
    struct stat st {};
    // The site is mounted only when the folder exists at start-up, or else only the API routes
    // answer. The two mappings give browsers the types of WebAssembly and manifest files.
    if (!config.site.empty() && ::stat(config.site.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        http.set_file_extension_and_mimetype_mapping("wasm", "application/wasm");
        http.set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
        http.set_mount_point("/", config.site);
    }
}

HallServer::HallServer(HallConfig config, std::unique_ptr<Store> store)
    : parts_(std::make_unique<Parts>(std::move(config), std::move(store))) {
    HallConfig& c = parts_->config;
    // hardware_concurrency may return 0, so at least one worker is made; with 8 workers, queued
    // defaults to 32.
    if (c.workers <= 0) c.workers = std::max(1u, std::thread::hardware_concurrency());
    if (c.queued <= 0) c.queued = 4 * c.workers;
    parts_->verifiers = std::make_unique<VerifierPool>(c.workers, c.queued, c.limits, c.workDir);
    parts_->routes();
}

HallServer::~HallServer() = default;

bool HallServer::bind(std::string& problem) {
    HallConfig& c = parts_->config;
    bool bound = false;
    if (c.port == 0) {
        // With port 0 the system picks the port, and it is written back so that boundPort()
        // reports it.
        const int port = parts_->http.bind_to_any_port(c.host);
        if (port > 0) {
            c.port = port;
            bound = true;
        }
    } else {
        bound = parts_->http.bind_to_port(c.host, c.port);
    }
    if (bound) {
        // listen() again on a listening socket sets its queue anew.
        if (parts_->listening >= 0) ::listen(parts_->listening, SOMAXCONN);
        return true;
    }
    // When binding to any port fails, c.port is still 0 in this message.
    problem = "cannot listen on " + c.host + ":" + std::to_string(c.port);
    return false;
}

int HallServer::boundPort() const { return parts_->config.port; }

// Blocks until stop(), and needs a successful bind() first.
void HallServer::serve() { parts_->http.listen_after_bind(); }

void HallServer::stop() { parts_->http.stop(); }

}  // namespace zeb
