/*
 * Feeds recorded events into a scene one frame at a time and sums up the state the scene has
 * reached. Run takes the frame after the scene's own frame count, asks InputFor for its input and
 * hands that to the scene, until Done. InputFor moves the cursor next_ forward and has no way
 * back, so a frame asked for twice gets its events the first time.
 */
#include "replay/Replayer.h"

#include <cmath>

#include "automation/Snapshot.h"
#include "platform/Scene.h"
#include "replay/AppControls.h"
#include "replay/ContentHash.h"

namespace holdline {

uint64_t Replayer::MaxFrames(const LevelData& level) {
  constexpr double kFramesPerSecond = GameTime::kUnitsPerSecond / GameTime::kFrameUnits;
  // The time limit is rounded up to a whole frame before it is multiplied, so a part frame at the
  // end counts for each game.
  return kMaxGames * static_cast<uint64_t>(std::ceil(level.TimeLimit() * kFramesPerSecond));
}

Replayer::Replayer(Scene& scene, const std::vector<ReplayEvent>& events, uint64_t lastFrame)
    : scene_(scene), events_(events), firstFrame_(scene.time().FrameCount()), lastFrame_(lastFrame) {}

bool Replayer::Run(uint64_t count) {
  for (uint64_t i = 0; i < count && !Done(); ++i) {
    const uint64_t frame = scene_.time().FrameCount() + 1;
    scene_.RunFrame(InputFor(frame));
  }
  return !Done();
}

FrameInput Replayer::InputFor(uint64_t frame, int* speed) {
  FrameInput input;
  if (speed) *speed = 0;
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
    const ReplayEvent& e = events_[next_];
    // The game stored the player's choice of speed as it changed; so does its re-simulation.
    if (e.speed != 0) scene_.settings().SetInt(AppControls::kSpeedKey, e.speed);
    // An event from before `frame` still stores its speed above, but its input belongs to a frame
    // gone by and is dropped. Of several events in one frame, the last with input wins.
    if (e.frame < frame) continue;
    if (e.HasInput()) input = e.input;
    if (e.speed != 0 && speed) *speed = e.speed;
  }
  return input;
}

bool Replayer::Done() const {
  return scene_.time().FrameCount() >= lastFrame_;
}

double Replayer::Progress() const {
  // With no frames to run the share is 1, which avoids dividing by zero.
  if (lastFrame_ <= firstFrame_) return 1.0;
  const uint64_t run = scene_.time().FrameCount() - firstFrame_;
  return static_cast<double>(run) / static_cast<double>(lastFrame_ - firstFrame_);
}

ReplayResult Replayer::ResultOf(Scene& scene) {
  // Without the game-services client the snapshot leaves out the profile's scores and
  // achievements, which hold earlier games too.
  Snapshot snapshot(scene);
  const nlohmann::ordered_json state = snapshot.Take();
  ReplayResult result;
  result.frames = scene.time().FrameCount();
  result.score = state.value("score", 0);
  result.lives = state.value("lives", 0);
  result.wave = state.value("wave", 0);
  // The replace handler keeps dump from throwing on text that is not valid UTF-8.
  result.stateHash =
      ContentHash(state.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  return result;
}

}  // namespace holdline
