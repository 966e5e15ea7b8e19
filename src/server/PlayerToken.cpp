/*
 * Makes, parses and checks player credentials with libsodium, passing ids, secrets, salts and
 * hashes in and out as lowercase hex. MakeCredentials hashes a fresh secret under a fresh salt;
 * TokenMatches later repeats that hash from the token and the stored salt and compares the two.
 * StartTokenCrypto has to succeed before the rest is used.
 */
#include "server/PlayerToken.h"

#include <sodium.h>

#include <array>
#include <vector>

namespace holdline {
namespace {

constexpr size_t kIdBytes = 16;
constexpr size_t kSecretBytes = 32;
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

// sodium_bin2hex also writes a terminating NUL, so 16 bytes need a buffer of 33, cut back to 32
// digits.
std::string Hex(const unsigned char* bytes, size_t size) {
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}

// Uppercase digits are refused although sodium_hex2bin would take them, so a byte string has just
// one accepted spelling.
std::optional<std::vector<unsigned char>> Unhex(std::string_view hex, size_t size) {
  if (hex.size() != size * 2) return std::nullopt;
  for (char c : hex)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  std::vector<unsigned char> bytes(size);
  size_t written = 0;
  if (sodium_hex2bin(bytes.data(), size, hex.data(), hex.size(), nullptr, &written, nullptr) != 0 ||
      written != size)
    return std::nullopt;
  return bytes;
}

std::array<unsigned char, kHashBytes> KeyedHash(const std::vector<unsigned char>& secret,
                                                const std::vector<unsigned char>& salt) {
  std::array<unsigned char, kHashBytes> out{};
  // The salt goes in as the key and the secret as the message; swapping them or changing a size
  // would stop stored hashes from matching.
  crypto_generichash(out.data(), out.size(), secret.data(), secret.size(), salt.data(), salt.size());
  return out;
}

}  // namespace

bool StartTokenCrypto() {
  return sodium_init() >= 0;
}

NewCredentials MakeCredentials() {
  std::array<unsigned char, kIdBytes> id{};
  std::vector<unsigned char> secret(kSecretBytes), salt(kSaltBytes);
  randombytes_buf(id.data(), id.size());
  randombytes_buf(secret.data(), secret.size());
  randombytes_buf(salt.data(), salt.size());
  NewCredentials c;
  c.playerId = Hex(id.data(), id.size());
  c.token = c.playerId + "." + Hex(secret.data(), secret.size());
  c.salt = Hex(salt.data(), salt.size());
  const auto hash = KeyedHash(secret, salt);
  c.hash = Hex(hash.data(), hash.size());
  sodium_memzero(secret.data(), secret.size());
  return c;
}

std::optional<std::string> TokenPlayerId(std::string_view token) {
  const size_t dot = token.find('.');
  // The dot must stand at index 32 and the whole be 32 + 1 + 64 = 97 characters long.
  if (dot != kIdBytes * 2 || token.size() != dot + 1 + kSecretBytes * 2) return std::nullopt;
  if (!Unhex(token.substr(0, dot), kIdBytes) || !Unhex(token.substr(dot + 1), kSecretBytes))
    return std::nullopt;
  return std::string(token.substr(0, dot));
}

// The id is not part of the hash, so the caller must pass the salt and hash stored for
// TokenPlayerId(token). Malformed hex in any argument gives false.
bool TokenMatches(std::string_view token, std::string_view salt, std::string_view hash) {
  if (!TokenPlayerId(token)) return false;
  std::optional<std::vector<unsigned char>> secret = Unhex(token.substr(kIdBytes * 2 + 1), kSecretBytes);
  const std::optional<std::vector<unsigned char>> saltBytes = Unhex(salt, kSaltBytes);
  const std::optional<std::vector<unsigned char>> expected = Unhex(hash, kHashBytes);
  if (!secret || !saltBytes || !expected) return false;
  const auto actual = KeyedHash(*secret, *saltBytes);
  sodium_memzero(secret->data(), secret->size());
  return sodium_memcmp(actual.data(), expected->data(), kHashBytes) == 0;
}

std::string StrongHash(std::string_view bytes) {
  std::array<unsigned char, kHashBytes> out{};
  // No key here: equal bytes must give equal hashes, whoever sends them.
  crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size(), nullptr, 0);
  return Hex(out.data(), out.size());
}

}  // namespace holdline
