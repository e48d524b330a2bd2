// The hall in one SQLite file, in write-ahead-log mode so that readers never
// wait for a writer, and synchronous=FULL so that an entry answered with 201
// is on the disk even if the machine loses power the moment after.
#include <sqlite3.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "hall/connection_pool.h"
#include "hall/store.h"
#include "os/player_dirs.h"

namespace zeb {

namespace {

// seq, as an INTEGER PRIMARY KEY, is given by SQLite on insert and orders equal scores in the top
// query.
constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS runs ("
    " seq INTEGER PRIMARY KEY,"
    " id TEXT NOT NULL UNIQUE,"
    " name TEXT NOT NULL,"
    " score BIGINT NOT NULL,"
    " level INTEGER NOT NULL,"
    " games TEXT NOT NULL,"
    " date TEXT NOT NULL,"
    " recording TEXT NOT NULL,"
    " start_table TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS runs_by_score ON runs (score DESC, seq);";

// One connection and its statements, prepared once.
struct Sqlite {
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* top = nullptr;
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    // Finalizing a null statement and closing a null handle do nothing, so a connection that
    // openOne left half-built is torn down the same way.
    ~Sqlite() {
        for (sqlite3_stmt* s : {insert, top, find, count, begin, commit, rollback})
            sqlite3_finalize(s);
        sqlite3_close_v2(db);
    }
};

// Reads the connection's latest error, so it must run before any other call on db.
std::string errorOf(sqlite3* db) { return std::string("sqlite: ") + sqlite3_errmsg(db); }

// Resets a statement when the caller is done with it, whatever happened.
struct Using {
    sqlite3_stmt* s;
    // Resetting and clearing the bindings on scope exit, on every return path, leaves the
    // statement ready for whoever borrows the connection next.
    ~Using() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

// Takes the length from sqlite3_column_bytes, called after the text, so the whole value is kept; a
// NULL column gives an empty string.
std::string columnText(sqlite3_stmt* s, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
    return t != nullptr ? std::string(t, static_cast<std::size_t>(sqlite3_column_bytes(s, i)))
                        : std::string();
}

void bindText(sqlite3_stmt* s, int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, which insertAll needs: it binds
    // gamesJson's temporary, which is gone before the step runs.
    sqlite3_bind_text(s, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool openOne(const std::string& path, std::unique_ptr<Sqlite>& out, std::string& problem,
             bool first) {
    auto c = std::make_unique<Sqlite>();
    // NOMUTEX leaves locking to the caller; the pool gives each connection to one thread at a
    // time.
    if (sqlite3_open_v2(path.c_str(), &c->db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        problem = c->db != nullptr ? errorOf(c->db) : "sqlite: out of memory";
        return false;
    }
    // Waits up to 10 s on a locked database instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(c->db, 10000);
    const char* setup =
        first ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;" : "PRAGMA synchronous=FULL;";
    char* message = nullptr;
    if (sqlite3_exec(c->db, setup, nullptr, nullptr, &message) != SQLITE_OK ||
        (first && sqlite3_exec(c->db, schema, nullptr, nullptr, &message) != SQLITE_OK)) {
        problem = std::string("sqlite: ") + (message != nullptr ? message : "cannot set up");
        sqlite3_free(message);
        return false;
    }
    // BEGIN IMMEDIATE takes the write lock as the transaction starts, so the busy timeout applies
    // there rather than at the first insert.
    const struct {
        sqlite3_stmt** s;
        const char* sql;
    } statements[] = {
        {&c->insert,
         "INSERT INTO runs (id, name, score, level, games, date, recording, start_table)"
         " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"},
        {&c->top,
         "SELECT id, name, score, level, date FROM runs ORDER BY score DESC, seq LIMIT ?1"},
        {&c->find,
         "SELECT id, name, score, level, games, date, recording, start_table FROM runs"
         " WHERE id = ?1"},
        {&c->count, "SELECT count(*) FROM runs"},
        {&c->begin, "BEGIN IMMEDIATE"},
        {&c->commit, "COMMIT"},
        {&c->rollback, "ROLLBACK"},
    };
    // Every statement is prepared as persistent, since it lives as long as the connection; on
    // failure c still owns the handle, and its destructor closes it.
    for (const auto& st : statements) {
        if (sqlite3_prepare_v3(c->db, st.sql, -1, SQLITE_PREPARE_PERSISTENT, st.s, nullptr) !=
            SQLITE_OK) {
            problem = errorOf(c->db);
            return false;
        }
    }
    out = std::move(c);
    return true;
}

class SqliteStore : public Store {
public:
    bool open(const std::string& path, std::string& problem) {
        for (int i = 0; i < connections; ++i) {
            std::unique_ptr<Sqlite> c;
            if (!openOne(path, c, problem, i == 0)) return false;
            pool_.put(std::move(c));
        }
        return true;
    }

    // Entries that arrive together are committed together: the first
    // caller to find no commit under way takes every entry waiting and
    // writes them in one transaction, one forcing of the disk for all;
    // each caller returns once the transaction holding its entry is
    // committed (or has failed, and then holds nothing).
    bool add(const Entry& e, std::string& problem) override {
        // mine lives on this stack. Its address stays valid in waiting_ and in another caller's
        // batch, because this call returns only after done is set under the lock.
        Pending mine;
        mine.e = &e;
        std::unique_lock<std::mutex> lock(writing_);
        waiting_.push_back(&mine);
        // For example, A finds no commit under way and writes [A] while B and C queue and wait.
        // A's end wakes them, B takes [B, C] and writes both, and C then wakes to done and returns
        // the result B wrote for it.
        for (;;) {
            if (mine.done) {
                problem = mine.problem;
                return mine.ok;
            }
            if (!committing_) break;
            written_.wait(lock);
        }
        committing_ = true;
        std::vector<Pending*> batch;
        batch.swap(waiting_);
        // The lock is released while writing, so further entries can queue for the next batch
        // meanwhile.
        lock.unlock();
        std::string failure;
        const bool ok = insertAll(batch, failure);
        lock.lock();
        for (Pending* p : batch) {
            p->done = true;
            p->ok = ok;
            // Every entry in the batch gets the same outcome: a single failed insert rolls back
            // and fails all of them.
            p->problem = failure;
        }
        committing_ = false;
        // Wakes both the callers whose entries are now done and those waiting to start the next
        // batch.
        written_.notify_all();
        problem = mine.problem;
        return mine.ok;
    }

    bool top(int n, std::vector<TopRow>& rows, std::string& problem) override {
        rows.clear();
        auto c = pool_.take();
        sqlite3_stmt* s = c->top;
        Using using_{s};
        sqlite3_bind_int(s, 1, n);
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            TopRow r;
            r.rank = static_cast<int>(rows.size()) + 1;
            r.id = columnText(s, 0);
            r.name = columnText(s, 1);
            r.score = sqlite3_column_int64(s, 2);
            r.level = sqlite3_column_int(s, 3);
            r.date = columnText(s, 4);
            rows.push_back(std::move(r));
        }
        // Any end other than SQLITE_DONE returns false, with rows holding what had been read.
        if (rc != SQLITE_DONE) {
            problem = errorOf(c->db);
            return false;
        }
        return true;
    }

    bool find(const std::string& id, Entry& e, bool& found, std::string& problem) override {
        auto c = pool_.take();
        sqlite3_stmt* s = c->find;
        Using using_{s};
        bindText(s, 1, id);
        const int rc = sqlite3_step(s);
        // One step is enough, since id is UNIQUE.
        found = rc == SQLITE_ROW;
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            problem = errorOf(c->db);
            return false;
        }
        if (!found) return true;
        e.id = columnText(s, 0);
        e.name = columnText(s, 1);
        e.score = sqlite3_column_int64(s, 2);
        e.level = sqlite3_column_int(s, 3);
        if (!parseGamesJson(columnText(s, 4), e.games)) {
            problem = "sqlite: the games of entry " + id + " are not readable";
            return false;
        }
        e.date = columnText(s, 5);
        e.recording = columnText(s, 6);
        e.table = columnText(s, 7);
        return true;
    }

    bool count(std::int64_t& n, std::string& problem) override {
        auto c = pool_.take();
        sqlite3_stmt* s = c->count;
        Using using_{s};
        if (sqlite3_step(s) != SQLITE_ROW) {
            problem = errorOf(c->db);
            return false;
        }
        n = sqlite3_column_int64(s, 0);
        return true;
    }

private:
    // One caller's entry and, once done is true, the outcome the committing caller wrote for it.
    struct Pending {
        const Entry* e = nullptr;
        bool done = false, ok = false;
        std::string problem;
    };

    // Runs a statement that returns no rows; its Using resets the statement, so insertAll can bind
    // and step the insert again for the next entry.
    static bool step(Sqlite& c, sqlite3_stmt* s, std::string& problem) {
        Using using_{s};
        if (sqlite3_step(s) == SQLITE_DONE) return true;
        problem = errorOf(c.db);
        return false;
    }

    bool insertAll(const std::vector<Pending*>& batch, std::string& problem) {
        auto c = pool_.take();
        // If BEGIN fails there is no transaction, so nothing is rolled back.
        if (!step(*c, c->begin, problem)) return false;
        for (const Pending* p : batch) {
            const Entry& e = *p->e;
            sqlite3_stmt* s = c->insert;
            bindText(s, 1, e.id);
            bindText(s, 2, e.name);
            sqlite3_bind_int64(s, 3, e.score);
            sqlite3_bind_int(s, 4, e.level);
            bindText(s, 5, gamesJson(e.games));
            bindText(s, 6, e.date);
            bindText(s, 7, e.recording);
            bindText(s, 8, e.table);
            if (!step(*c, s, problem)) {
                std::string ignored;
                step(*c, c->rollback, ignored);
                return false;
            }
        }
        // A failed COMMIT is followed by a ROLLBACK whose own error is ignored, so callers see the
        // commit's message.
        if (step(*c, c->commit, problem)) return true;
        std::string ignored;
        step(*c, c->rollback, ignored);
        return false;
    }

    static constexpr int connections = 4;
    ConnectionPool<Sqlite> pool_;
    std::mutex writing_;
    std::condition_variable written_;
    std::vector<Pending*> waiting_;
    bool committing_ = false;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path, std::string& problem) {
    // The folder of the file is made when missing, as the game makes its own.
    const std::size_t slash = path.rfind('/');
    // Only the parent folder is made, with mode 0700; a path with no slash, or whose last slash is
    // its first character, makes none.
    if (slash != std::string::npos && slash > 0) makeFolders(path.substr(0, slash), 0700);
    auto store = std::make_unique<SqliteStore>();
    if (!store->open(path, problem)) return nullptr;
    return store;
}

}  // namespace zeb
