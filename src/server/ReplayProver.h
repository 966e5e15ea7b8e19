// Proves a submitted score: refuses a replay of another build, on another level or too long,
// plays it again headless with the same code as `holdline verify`, and accepts it only when it
// comes out as it recorded and ends on the win or game-over panel.
//
// "Another build" is one the server was not told simulates as its own: a replay re-simulates
// faithfully only where floats round the same. The browser build does (its script replies match
// the native build's byte for byte, which CI checks), so a server can be given its build to
// prove too; such a replay is played again here all the same, so the proof stays the server's.
//
// Re-simulations run on a fixed set of worker threads, with a bounded queue in front: past it a
// submission is answered busy at once rather than waiting without end. Each one is bounded in
// frames (checked before it starts) and in wall time (stopped at its deadline).
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "replay/RecordedGame.h"
#include "replay/ReplayFile.h"
#include "replay/Verify.h"
#include "server/ServerLimits.h"

namespace holdline {

struct Proof {
  enum class Verdict {
    kProven,      // the replay proves its result
    kOtherBuild,  // played by another build: it cannot be played again faithfully here
    kRefused,     // damaged, changed, unfinished, on another level, too long or too slow
    kBusy,        // every worker and queue place is taken
  };
  Verdict verdict = Verdict::kRefused;
  std::string message;  // why, for anything but kProven
  Verification verification;
};

class ReplayProver {
 public:
  // `game` names the level and the release the server plays replays on (its profile is not used);
  // `alsoProves`: the builds (16 hex digits, of the same release) whose replays it plays too.
  ReplayProver(RecordedGame::Options game, const ServerLimits& limits,
               std::vector<std::string> alsoProves = {});
  ~ReplayProver();
  ReplayProver(const ReplayProver&) = delete;
  ReplayProver& operator=(const ReplayProver&) = delete;

  // Proves `replay` (as ParseReplay read it); blocks the calling thread until its re-simulation
  // has run, unless the queue is full.
  Proof Prove(Replay replay);

  // The build that replays must come from, and the others whose replays it plays too.
  const BuildIdentity& Build() const { return build_; }
  const std::vector<std::string>& AlsoProves() const { return alsoProves_; }

 private:
  void Work(std::stop_token stop);
  Proof Simulate(Replay replay);

  RecordedGame::Options game_;
  BuildIdentity build_;
  std::vector<std::string> alsoProves_;
  ServerLimits limits_;
  std::mutex mutex_;
  std::condition_variable_any ready_;
  std::queue<std::function<void()>> tasks_;
  int admitted_ = 0;  // running and waiting
  std::vector<std::jthread> workers_;
};

}  // namespace holdline
