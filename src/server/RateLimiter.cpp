/*
 * Keeps one token bucket per key and refills it only when that key asks again, from the time
 * passed since its last request, so no timer is needed.
 */
#include "server/RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace holdline {
namespace {

constexpr size_t kPruneAbove = 10000;

}  // namespace

bool RateLimiter::Take(const std::string& key, Clock::time_point now, Clock::duration& retryAfter) {
  if (rate_ <= 0.0) return true;
  std::lock_guard lock(mutex_);
  if (buckets_.size() > kPruneAbove) Prune(now);
  auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) {
    const double seconds = std::chrono::duration<double>(now - b.updated).count();
    // Threads may get the lock out of time order; an earlier `now` adds no tokens and leaves
    // `updated` alone, so no time is credited twice.
    b.tokens = std::min(burst_, b.tokens + std::max(0.0, seconds) * rate_);
    b.updated = std::max(b.updated, now);
  }
  if (b.tokens >= 1.0) {
    b.tokens -= 1.0;
    return true;
  }
  // With 0.25 tokens left and a rate of 0.5 per second, the wait is 0.75 / 0.5 = 1.5 s.
  retryAfter =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>((1.0 - b.tokens) / rate_));
  return false;
}

void RateLimiter::Prune(Clock::time_point now) {
  if (now - pruned_ < std::chrono::seconds(1)) return;
  pruned_ = now;
  // A full bucket acts just like a fresh one, so forgetting it changes no answer.
  std::erase_if(buckets_, [&](const auto& entry) {
    const double seconds = std::chrono::duration<double>(now - entry.second.updated).count();
    return entry.second.tokens + seconds * rate_ >= burst_;
  });
}

}  // namespace holdline
