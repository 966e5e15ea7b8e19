// A short fingerprint of some bytes (FNV-1a, 64 bits): enough to tell two levels, builds or game
// states apart, not a defence against someone who forges one.
#pragma once

#include <string>
#include <string_view>

namespace holdline {

// 16 lower-case hex digits.
std::string ContentHash(std::string_view bytes);

}  // namespace holdline
