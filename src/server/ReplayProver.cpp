/*
 * Proves a replay's result by playing it again on a fixed set of worker threads. Prove refuses a
 * replay of another build or of too many frames at once, then queues the rest as a task and blocks
 * its caller until a worker has run Simulate. mutex_ guards tasks_ and admitted_, the count of
 * replays waiting or running. game_ is settled before the first worker starts, and Simulate then
 * only copies it, which needs no lock.
 */
#include "server/ReplayProver.h"

#include <algorithm>
#include <chrono>
#include <future>

namespace holdline {

ReplayProver::ReplayProver(RecordedGame::Options game, const ServerLimits& limits,
                           std::vector<std::string> alsoProves)
    : game_(std::move(game)),
      build_(CurrentBuild(game_.version)),
      alsoProves_(std::move(alsoProves)),
      limits_(limits) {
  game_.anyBuild = false;
  game_.inProfile = false;
  game_.session.profileDir.reset();
  game_.session.logEcho = false;
  // At least one worker, or Prove would wait for ever on its future.
  for (int i = 0; i < std::max(1, limits_.proofWorkers); ++i)
    workers_.emplace_back([this](std::stop_token stop) { Work(stop); });
}

ReplayProver::~ReplayProver() {
  // A stopped worker returns only once tasks_ is empty, so replays already queued are still played
  // and their callers answered.
  for (std::jthread& w : workers_) w.request_stop();
  ready_.notify_all();
}

Proof ReplayProver::Prove(Replay replay) {
  Proof proof;
  const BuildIdentity made{replay.header.version, replay.header.build};
  // The list excuses a different build only within the same version.
  const bool listed = made.version == build_.version &&
                      std::find(alsoProves_.begin(), alsoProves_.end(), made.build) != alsoProves_.end();
  if (made != build_ && !listed) {
    proof.verdict = Proof::Verdict::kOtherBuild;
    proof.message = "the replay was played by " + made.Describe() + ", and this server runs " +
                    build_.Describe() + "; a game plays again the same only in the build that played it";
    return proof;
  }
  if (replay.result.frames > limits_.maxReplayFrames) {
    proof.message = "the replay runs " + std::to_string(replay.result.frames) + " frames, more than the " +
                    std::to_string(limits_.maxReplayFrames) + " this server plays again";
    return proof;
  }

  std::packaged_task<Proof()> task(
      [this, r = std::move(replay)]() mutable { return Simulate(std::move(r)); });
  std::future<Proof> done = task.get_future();
  {
    std::lock_guard lock(mutex_);
    // With 2 workers and a queue of 3, five replays are admitted and a sixth gets kBusy.
    if (admitted_ >= std::max(1, limits_.proofWorkers) + std::max(0, limits_.proofQueue)) {
      proof.verdict = Proof::Verdict::kBusy;
      proof.message = "every re-simulation place is taken; try again shortly";
      return proof;
    }
    ++admitted_;
    // std::function needs a copyable callable and a packaged_task can only be moved, hence the
    // shared_ptr.
    tasks_.push([t = std::make_shared<std::packaged_task<Proof()>>(std::move(task))] { (*t)(); });
  }
  ready_.notify_one();
  // An exception from Simulate is kept in the task and thrown again here, so the worker survives
  // it and still lowers admitted_.
  return done.get();
}

void ReplayProver::Work(std::stop_token stop) {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      if (!ready_.wait(lock, stop, [this] { return !tasks_.empty(); })) return;
      task = std::move(tasks_.front());
      tasks_.pop();
    }
    task();
    std::lock_guard lock(mutex_);
    --admitted_;
  }
}

Proof ReplayProver::Simulate(Replay replay) {
  Proof proof;
  // The time limit starts when a worker takes up the replay; waiting in the queue does not count.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(limits_.proofSeconds));
  std::string error;
  // A build the server was told to prove as its own is played here as if it were.
  RecordedGame::Options options = game_;
  // Prove has already refused builds that are neither this one nor listed, so this turns true just
  // for listed builds.
  options.anyBuild = replay.header.build != build_.build;
  const std::optional<Verification> v = VerifyReplay(replay, options, error, deadline);
  if (!v) {
    proof.message = error;
    return proof;
  }
  proof.verification = *v;
  // Tested before Matches, so a run that was stopped is reported as too slow and not as a false
  // result.
  if (!v->complete) {
    proof.message = "the replay took longer than " + std::to_string(static_cast<int>(limits_.proofSeconds)) +
                    " s to play again, and was stopped";
  } else if (!v->Matches()) {
    const ReplayResult& got = v->replayed;
    const ReplayResult& said = v->recorded;
    proof.message = "the replay does not prove its result: played again it comes to score " +
                    std::to_string(got.score) + ", lives " + std::to_string(got.lives) + ", wave " +
                    std::to_string(got.wave) + ", state " + got.stateHash + " where it records score " +
                    std::to_string(said.score) + ", lives " + std::to_string(said.lives) + ", wave " +
                    std::to_string(said.wave) + ", state " + said.stateHash;
  } else if (v->outcome == GameOutcome::kUnfinished) {
    proof.message = "the replay ends before its game did: only a won or lost game has a final score";
  } else {
    // Reached only by a complete run that matches its record and whose game was decided; the other
    // branches leave the verdict at its default.
    proof.verdict = Proof::Verdict::kProven;
  }
  return proof;
}

}  // namespace holdline
