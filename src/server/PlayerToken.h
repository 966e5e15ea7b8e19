// A player's credentials: a random id and a secret token, of which the server keeps only a salted
// hash. The token carries the id ("<id>.<secret>"), so the server finds the player without
// searching and checks the secret against that player's hash alone.
//
// The secret is 256 random bits, so no dictionary or brute force can reach it and a slow password
// hash (crypto_pwhash) would only cost every request tens of milliseconds for nothing; a keyed
// BLAKE2b (crypto_generichash) with a random 128-bit salt per player is the standard form for
// such tokens: a stolen table reveals no token and cannot be matched against another table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace holdline {

struct NewCredentials {
  std::string playerId;  // 32 hex digits
  std::string token;     // "<playerId>.<64 hex digits>": shown to the player once
  std::string salt;      // 32 hex digits
  std::string hash;      // 64 hex digits: the keyed hash of the token's secret
};

// libsodium must be ready before any other call here; false if it cannot start.
bool StartTokenCrypto();

// Fresh random credentials.
NewCredentials MakeCredentials();

// The player id a token names, when it has the token's shape.
std::optional<std::string> TokenPlayerId(std::string_view token);

// Whether `token` is the one whose secret `salt` and `hash` were made from (a constant-time
// comparison).
bool TokenMatches(std::string_view token, std::string_view salt, std::string_view hash);

// BLAKE2b-256 of `bytes` in hex: the replay's content hash that tells a second submission.
std::string StrongHash(std::string_view bytes);

}  // namespace holdline
