// Every bound `holdline serve` keeps, with its default: one home for them, shown by --help and the
// README's `holdline serve` section.
#pragma once

#include <cstddef>
#include <cstdint>

namespace holdline {

struct ServerLimits {
  // A request body (a replay, a JSON object) above this is refused with 413.
  size_t maxBodyBytes = 2 * 1024 * 1024;
  // The request line and headers together above this are refused with 431.
  size_t maxHeaderBytes = 16 * 1024;
  // A socket read or write that waits longer than this ends the connection, and so does an open
  // connection that sends no next request for as long: a client that stops sending frees its
  // thread.
  int socketTimeoutSeconds = 5;
  // A whole request (line, headers and body) must arrive within this, however it trickles in.
  int requestSeconds = 30;
  // Threads that serve connections (each holds one connection while it is open).
  int httpThreads = 32;
  // Re-simulations that run at once, and those that may wait for one of them; past both, 503.
  int proofWorkers = 4;
  int proofQueue = 16;
  // A replay longer than this many frames is refused before it is played (two hours at 60 fps).
  uint64_t maxReplayFrames = 432000;
  // A re-simulation still running after this many seconds of wall time is stopped and refused.
  double proofSeconds = 20.0;
  // Token buckets: requests of one address, and score submissions and name changes of one player.
  // A rate of 0 turns the bucket off.
  double addressRatePerSecond = 20.0;
  double addressBurst = 60.0;
  double playerRatePerSecond = 1.0;
  double playerBurst = 10.0;
  // New players an address may make: rate per second and burst.
  double registerRatePerSecond = 0.2;
  double registerBurst = 10.0;
  // The most rows one leaderboard request returns.
  int maxLeaderboardRows = 100;
};

}  // namespace holdline
