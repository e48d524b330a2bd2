// Where the hall keeps its entries: one SQLite file (WAL) by default, or a
// PostgreSQL database shared by several servers. Both hold the same table;
// every statement is prepared, every value bound. An entry is stored whole
// in one statement, committed before the call returns, or not at all.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hall/verify.h"

namespace zeb {

struct Entry {
    std::string id;
    std::string name;
    std::int64_t score = 0;
    int level = 0;  // of the best game
    std::vector<GameOver> games;
    std::string date;  // YYYY-MM-DD, UTC, when it was stored
    std::string recording;
    std::string table;  // base64 of HS.DAT; "" when the run began without one
};

struct TopRow {
    int rank = 0;
    std::string id;
    std::string name;
    std::int64_t score = 0;
    int level = 0;
    std::string date;
};

class Store {
public:
    virtual ~Store() = default;
    // Each returns false with `problem` set when the database failed.
    virtual bool add(const Entry& e, std::string& problem) = 0;
    // The n best, highest score first, equal scores in the order stored.
    virtual bool top(int n, std::vector<TopRow>& rows, std::string& problem) = 0;
    virtual bool find(const std::string& id, Entry& e, bool& found, std::string& problem) = 0;
    // The number of entries (for the tests and the operator).
    virtual bool count(std::int64_t& n, std::string& problem) = 0;
};

// `url`: "sqlite:PATH" or "postgresql://..." (also "postgres://..."). The
// table is made when missing. nullptr with `problem` set when the database
// cannot be opened; the problem never repeats a password from the URL.
std::unique_ptr<Store> openStore(const std::string& url, std::string& problem);

std::unique_ptr<Store> openSqliteStore(const std::string& path, std::string& problem);
std::unique_ptr<Store> openPostgresStore(const std::string& url, std::string& problem);

// The games of an entry as the API writes them, and back.
std::string gamesJson(const std::vector<GameOver>& games);
bool parseGamesJson(const std::string& text, std::vector<GameOver>& games);

}  // namespace zeb
