/*
 * Checks a player name against the hall's rules. It returns the first rule broken as a message, or
 * an empty string when the name passes.
 */
#include "hall/player_name.h"

#include <cstring>

namespace zeb {

std::string nameProblem(std::string_view name) {
    if (name.empty() || name.size() > maxNameLength) return "name: 1 to 10 printable characters";
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) return "name: 1 to 10 printable characters";
        if (std::strchr("<>&\"'`", c) != nullptr) return "name: no markup or quotes (< > & \" ' `)";
    }
    if (name.front() == ' ' || name.back() == ' ') return "name: no space at the start or the end";
    return "";
}

}  // namespace zeb
