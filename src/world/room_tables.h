// The built-in tables as data: one ordered sequence of items (strings, and
// numbers written as text), read in order like a program's DATA lines.
#pragma once

#include <string_view>

namespace zeb {

extern const std::string_view roomDataItems[];
extern const int roomDataItemCount;

}  // namespace zeb
