// Base64 (RFC 4648, with padding) for the HS.DAT a run started with, which
// travels as text in the hall's JSON.
#pragma once

#include <string>
#include <string_view>

namespace zeb {

std::string encodeBase64(std::string_view bytes);

// Strict: the standard alphabet, whole groups of four with '=' only at the
// end, nothing else (no spaces, no line ends). False for anything else.
bool decodeBase64(std::string_view text, std::string& bytes);

}  // namespace zeb
