/*
 * Picks the store from the --db URL, and turns a run's game overs into and out of the JSON text
 * that both stores keep in their games column.
 */
#include "hall/store.h"

#include <nlohmann/json.hpp>

namespace zeb {

std::unique_ptr<Store> openStore(const std::string& url, std::string& problem) {
    if (url.rfind("sqlite:", 0) == 0) {
        // For sqlite:data/hall.db the path is data/hall.db, while sqlite: alone is refused.
        const std::string path = url.substr(7);
        if (path.empty()) {
            problem = "sqlite: needs a file, as sqlite:PATH";
            return nullptr;
        }
        return openSqliteStore(path, problem);
    }
    // PostgreSQL URLs are passed whole, for libpq to read.
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return openPostgresStore(url, problem);
    problem = "--db takes sqlite:PATH or postgresql://...";
    return nullptr;
}

std::string gamesJson(const std::vector<GameOver>& games) {
    nlohmann::json list = nlohmann::json::array();
    for (const GameOver& g : games)
        list.push_back({{"score", g.score}, {"level", g.level}, {"room", g.room}});
    return list.dump();
}

// Strict: every element must be an object with integer score, level and room, or false is returned
// with games holding the elements read before it.
bool parseGamesJson(const std::string& text, std::vector<GameOver>& games) {
    games.clear();
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) return false;
    for (const auto& g : list) {
        if (!g.is_object() || !g.contains("score") || !g.contains("level") || !g.contains("room"))
            return false;
        if (!g["score"].is_number_integer() || !g["level"].is_number_integer() ||
            !g["room"].is_number_integer())
            return false;
        games.push_back(
            {g["score"].get<std::int64_t>(), g["level"].get<int>(), g["room"].get<int>()});
    }
    return true;
}

}  // namespace zeb
