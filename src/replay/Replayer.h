// Plays a recording's inputs into a scene frame by frame, each in the frame it reached the game
// when it was played, up to the recording's last frame; and what a game has come to.
#pragma once

#include <cstdint>
#include <vector>

#include "level/LevelData.h"
#include "platform/Input.h"
#include "replay/ReplayFile.h"

namespace holdline {

class Scene;

class Replayer {
 public:
  // How many games, each run out to its level's time limit, a recording may hold.
  static constexpr uint64_t kMaxGames = 100;

  // The most frames a recording on `level` may run, from its start-up: kMaxGames games to their
  // time limit. A count read from a file or the profile is only ever a claim, and playing one of
  // billions of frames again would never end; a paused game or a menu costs well under a
  // microsecond a frame to play again, so this limit is about a second of them and, for a
  // recording busy from start to end, a few minutes.
  static uint64_t MaxFrames(const LevelData& level);

  // Plays `events` (frames rising; they must outlive the replayer) into `scene` from its next
  // frame up to frame `lastFrame`.
  Replayer(Scene& scene, const std::vector<ReplayEvent>& events, uint64_t lastFrame);

  // Runs at most `count` frames; false once the last frame has run.
  bool Run(uint64_t count);
  // The input recorded for `frame`, and the fast-forward speed chosen in it (0: none). Frames
  // must be asked for in rising order.
  FrameInput InputFor(uint64_t frame, int* speed = nullptr);
  // True once the scene has run the last frame.
  bool Done() const;
  // The share of the frames run, from 0 to 1.
  double Progress() const;
  uint64_t LastFrame() const { return lastFrame_; }

  // What the game in `scene` has come to now: its frame count, score, lives and wave, and the
  // hash of its state (the `state` snapshot without the profile's scores and achievements).
  static ReplayResult ResultOf(Scene& scene);

 private:
  Scene& scene_;
  const std::vector<ReplayEvent>& events_;
  uint64_t firstFrame_;
  uint64_t lastFrame_;
  size_t next_ = 0;
};

}  // namespace holdline
