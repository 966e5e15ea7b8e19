// Tokens and names: only the player's own token matches its stored hash, and a name is shown
// only when it cannot pass for markup, another row or nothing.
#include <gtest/gtest.h>

#include <chrono>

#include "server/PlayerName.h"
#include "server/PlayerToken.h"
#include "server/RateLimiter.h"

namespace holdline::test {
namespace {

// Covers both halves of the check: the token names its player, and it matches only with the salt
// and hash made alongside it. Swapping in another player's token or salt has to fail.
TEST(PlayerTokenTest, OnlyThePlayersOwnTokenMatchesItsHash) {
  ASSERT_TRUE(StartTokenCrypto());
  const NewCredentials a = MakeCredentials();
  const NewCredentials b = MakeCredentials();
  EXPECT_NE(a.playerId, b.playerId);
  EXPECT_EQ(TokenPlayerId(a.token), a.playerId);
  EXPECT_EQ(a.token.find(a.hash), std::string::npos);
  EXPECT_TRUE(TokenMatches(a.token, a.salt, a.hash));
  EXPECT_FALSE(TokenMatches(b.token, a.salt, a.hash));
  EXPECT_FALSE(TokenMatches(a.token, b.salt, a.hash));
  // The last character becomes '1' if it was '0' and '0' otherwise, so the result differs in one
  // place and keeps its length.
  std::string flipped = a.token;
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  EXPECT_FALSE(TokenMatches(flipped, a.salt, a.hash));
  // Malformed tokens name no player: nothing at all, an id with no rest, one character too many,
  // one too few, and the right length with 'x' in front.
  for (const std::string& bad :
       {std::string(), a.playerId, a.token + "0", a.token.substr(1), "x" + a.token.substr(1)})
    EXPECT_FALSE(TokenPlayerId(bad)) << bad;
}

TEST(PlayerNameTest, NamesAreCheckedForLengthAndCharacters) {
  const struct {
    std::string name;
    bool ok;
  } cases[] = {
      {"Ann", true},
      {"O'Brien -- x", true},
      {"Zoë", true},
      {"Игрок_1", true},
      {"玩家", true},
      {std::string(24, 'a'), true},
      {std::string(25, 'a'), false},
      {"", false},
      {" Ann", false},
      {"Ann ", false},
      {"A  nn", false},
      {"<b>", false},
      {"a;b", false},
      {"tab\tname", false},
      {"new\nline", false},
      {"zero\xe2\x80\x8bwidth", false},    // U+200B
      {"rtl\xe2\x80\xaeoverride", false},  // U+202E
      {"\xc3", false},                     // cut UTF-8
      {"\xc0\xaf", false},                 // overlong
      {"\xed\xa0\x80", false},             // a surrogate
  };
  // PlayerNameProblem answers with a text, and an empty one means the name is accepted. Of the
  // plain names, 24 letters pass and 25 do not.
  for (const auto& c : cases) EXPECT_EQ(PlayerNameProblem(c.name).empty(), c.ok) << c.name;
}

TEST(RateLimiterTest, ABucketSpendsItsBurstAndRefillsAtItsRate) {
  using namespace std::chrono_literals;
  // Two a second with a burst of three: three takes at t0 empty the bucket, so the next is due
  // after 1/2 s, the 500 ms checked below. The test passes the time in, so nothing sleeps.
  RateLimiter limiter(2.0, 3.0);
  const auto t0 = RateLimiter::Clock::time_point{} + 100s;
  RateLimiter::Clock::duration wait{};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Take("a", t0, wait));
  EXPECT_FALSE(limiter.Take("a", t0, wait));
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count(), 500);
  EXPECT_TRUE(limiter.Take("b", t0, wait));  // another key has its own bucket
  // Half a second at two a second brings back exactly one take, so a second one at the same
  // instant is refused.
  EXPECT_TRUE(limiter.Take("a", t0 + 500ms, wait));
  EXPECT_FALSE(limiter.Take("a", t0 + 500ms, wait));
  // A rate of zero turns the limiter off: a hundred takes at one instant pass, although the burst
  // is 1.
  RateLimiter off(0.0, 1.0);
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.Take("a", t0, wait));
}

}  // namespace
}  // namespace holdline::test
