// Token buckets by key (an address, a player): each key may spend `burst` requests at once and
// gets `ratePerSecond` back over time. Thread-safe. Time is handed in, so tests need no clock.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace holdline {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  // A rate of 0 or less lets everything through.
  RateLimiter(double ratePerSecond, double burst) : rate_(ratePerSecond), burst_(burst) {}

  // Takes one request from `key`'s bucket at `now`. False when it is empty: `retryAfter` is then
  // how long until the next request would pass.
  bool Take(const std::string& key, Clock::time_point now, Clock::duration& retryAfter);

 private:
  struct Bucket {
    double tokens;
    Clock::time_point updated;
  };

  // Forgets buckets that have filled up again, so a flood of fresh keys cannot grow the map
  // without end.
  void Prune(Clock::time_point now);

  double rate_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point pruned_{};
};

}  // namespace holdline
