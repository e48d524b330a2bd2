// The hall in PostgreSQL, for several servers sharing one board. The same
// table as the SQLite file; the connection comes from the URL (user,
// password, host) or libpq's own environment (PGPASSWORD, ~/.pgpass), and
// neither is ever written to a log.
#include <pqxx/pqxx>

#include <string>

#include "hall/connection_pool.h"
#include "hall/store.h"

namespace zeb {

namespace {

// The same table and score index as the SQLite store; seq grows with each insert, so among equal
// scores the index and the top query put the earlier entry first.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS runs ("
    " seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " id TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " score BIGINT NOT NULL,"
    " level INTEGER NOT NULL,"
    " games TEXT NOT NULL,"
    " date TEXT NOT NULL,"
    " recording TEXT NOT NULL,"
    " start_table TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS runs_by_score ON runs (score DESC, seq);";

// Any number that names the hall's lock on the schema: servers starting
// together make the table once.
constexpr long long schemaLock = 0x7a6562;

// One connection, made again when the server lost it, with its statements.
struct Postgres {
    // The connection string given to openPostgresStore, kept so that live() can connect again.
    std::string url;
    std::unique_ptr<pqxx::connection> c;

    // Returns the open connection, or opens a new one and prepares the four statements on it
    // first. Prepared statements belong to one connection, so each new connection needs them again
    // before add, top, find or count can run them by name.
    pqxx::connection& live() {
        if (c && c->is_open()) return *c;
        c = std::make_unique<pqxx::connection>(url);
        c->prepare("insert",
                   "INSERT INTO runs (id, name, score, level, games, date, recording, start_table)"
                   " VALUES ($1, $2, $3, $4, $5, $6, $7, $8)");
        c->prepare(
            "top",
            "SELECT id, name, score, level, date FROM runs ORDER BY score DESC, seq LIMIT $1");
        c->prepare("find",
                   "SELECT id, name, score, level, games, date, recording, start_table FROM runs"
                   " WHERE id = $1");
        c->prepare("count", "SELECT count(*) FROM runs");
        return *c;
    }
};

// Turns an exception into the store's problem text and trims the trailing line ends and spaces its
// message may carry, so the result reads as one line after the prefix.
std::string problemOf(const std::exception& e) {
    std::string what = e.what();
    while (!what.empty() && (what.back() == '\n' || what.back() == ' ')) what.pop_back();
    return "postgresql: " + what;
}

class PostgresStore : public Store {
public:
    // Opens `connections` connections into the pool, and only the first creates the schema. Any
    // exception stops the loop and returns false with its message, and openPostgresStore then
    // drops the store with whatever was pooled.
    bool open(const std::string& url, std::string& problem) {
        try {
            for (int i = 0; i < connections; ++i) {
                auto p = std::make_unique<Postgres>();
                p->url = url;
                pqxx::connection& c = p->live();
                if (i == 0) {
                    pqxx::work w(c);
                    // The advisory lock is held until this transaction commits, so a second server
                    // starting at the same moment waits here rather than running the CREATE
                    // statements alongside.
                    w.exec("SELECT pg_advisory_xact_lock(" + std::to_string(schemaLock) + ")");
                    w.exec(schema);
                    w.commit();
                }
                pool_.put(std::move(p));
            }
        } catch (const std::exception& e) {
            problem = problemOf(e);
            return false;
        }
        return true;
    }

    bool add(const Entry& e, std::string& problem) override {
        auto p = pool_.take();
        try {
            pqxx::work w(p->live());
            // The score goes in as long long to match the BIGINT column, and the games go in as
            // gamesJson's text. An id already present breaks the UNIQUE constraint, and the
            // exception comes back as false.
            w.exec_prepared("insert", e.id, e.name, static_cast<long long>(e.score), e.level,
                            gamesJson(e.games), e.date, e.recording, e.table);
            w.commit();
            return true;
        } catch (const std::exception& x) {
            problem = problemOf(x);
            return false;
        }
    }

    bool top(int n, std::vector<TopRow>& rows, std::string& problem) override {
        rows.clear();
        auto p = pool_.take();
        try {
            pqxx::read_transaction w(p->live());
            const pqxx::result r = w.exec_prepared("top", n);
            for (const auto& row : r) {
                TopRow t;
                // Ranks follow row order from 1, so equal scores still get different ranks, with
                // the earlier entry first.
                t.rank = static_cast<int>(rows.size()) + 1;
                t.id = row[0].as<std::string>();
                t.name = row[1].as<std::string>();
                t.score = row[2].as<long long>();
                t.level = row[3].as<int>();
                t.date = row[4].as<std::string>();
                rows.push_back(std::move(t));
            }
            return true;
        } catch (const std::exception& x) {
            problem = problemOf(x);
            return false;
        }
    }

    bool find(const std::string& id, Entry& e, bool& found, std::string& problem) override {
        auto p = pool_.take();
        try {
            pqxx::read_transaction w(p->live());
            const pqxx::result r = w.exec_prepared("find", id);
            // No matching row is not an error: found is false, true is returned and e is left
            // untouched.
            found = !r.empty();
            if (!found) return true;
            const auto row = r[0];
            e.id = row[0].as<std::string>();
            e.name = row[1].as<std::string>();
            e.score = row[2].as<long long>();
            e.level = row[3].as<int>();
            // A games column that is not the expected JSON fails the lookup, even though found is
            // already true.
            if (!parseGamesJson(row[4].as<std::string>(), e.games)) {
                problem = "postgresql: the games of entry " + id + " are not readable";
                return false;
            }
            e.date = row[5].as<std::string>();
            e.recording = row[6].as<std::string>();
            e.table = row[7].as<std::string>();
            return true;
        } catch (const std::exception& x) {
            problem = problemOf(x);
            return false;
        }
    }

    bool count(std::int64_t& n, std::string& problem) override {
        auto p = pool_.take();
        try {
            pqxx::read_transaction w(p->live());
            // count(*) always yields one row of one column, hence the fixed [0][0].
            n = w.exec_prepared("count")[0][0].as<long long>();
            return true;
        } catch (const std::exception& x) {
            problem = problemOf(x);
            return false;
        }
    }

private:
    static constexpr int connections = 4;
    ConnectionPool<Postgres> pool_;
};

}  // namespace

std::unique_ptr<Store> openPostgresStore(const std::string& url, std::string& problem) {
    auto store = std::make_unique<PostgresStore>();
    if (!store->open(url, problem)) return nullptr;
    return store;
}

}  // namespace zeb
