/*
 * Folds the bytes one by one into a 64-bit number and spells it out in hex.
 */
#include "replay/ContentHash.h"

#include <cstdint>

namespace holdline {

std::string ContentHash(std::string_view bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : bytes) {
    // Where char is signed, a byte above 127 would otherwise sign-extend and flip the upper bits.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Fills from the last digit backwards, so leading zeros stay.
  for (int i = 15; i >= 0; --i) {
    text[static_cast<size_t>(i)] = kDigits[hash & 0xf];
    hash >>= 4;
  }
  return text;
}

}  // namespace holdline
