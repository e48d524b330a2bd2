// The name an entry of the hall stands under: what a player may give, and
// why a name is refused.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

constexpr std::size_t maxNameLength = 10;

// 1 to 10 printable ASCII characters, not starting or ending with a space,
// and none of the characters that make markup or break out of quotes
// (< > & " ' `), so a name shows as itself wherever it is put. "" when it
// is fine, else why not.
std::string nameProblem(std::string_view name);

}  // namespace zeb
