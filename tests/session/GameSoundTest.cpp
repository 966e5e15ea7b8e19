// Every sound the built game plays has a synthesised clip, and the game's mixers drive the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/SoundSynth.h"
#include "sdl/SdlEnv.h"
#include "session/PlayFixture.h"
#include "towers/TowerController.h"

namespace holdline::test {
namespace {

// Gathers clip names by walking object trees, checks them against the level data and the
// synthesiser, then plays the scene through an AudioOutput on SDL's dummy driver. The output is
// brought up to date by Sync, so each test calls it, directly or from the draw hook, before
// reading volumes or playing counts. Each output is a local built on the fixture's synth, which
// outlives it.
class GameSoundTest : public PlayTest {
 protected:
  // The clip names of every sound source in these trees.
  void Collect(ObjectId id, std::set<std::string>& names) {
    const GameObject* o = scene().Get(id);
    if (!o) return;
    if (o->sound()) names.insert(o->sound()->clip.name);
    for (ObjectId child : o->children()) Collect(child, names);
  }
  std::set<std::string> AllClips() {
    std::set<std::string> names;
    for (ObjectId id : scene().Objects()) Collect(id, names);
    // Templates are walked from their own references, so tower and enemy clips count before any
    // tower is built; the set absorbs names met twice.
    for (const Ref<TowerController>& t : game().typesOfTowers)
      if (t) Collect(t->object().id(), names);
    for (const auto& [kind, id] : session->game().enemyTemplates) Collect(id, names);
    return names;
  }

  SoundSynth synth;
};

TEST_F(GameSoundTest, EverySoundTheGameCanPlayIsSynthesised) {
  const std::set<std::string> clips = AllClips();
  std::set<std::string> expected{"miss", "newTower", "sellTower", "music"};
  for (const TowerKind& kind : session->level().towerKinds) {
    // The sounds are optional, and their enum values index kSoundNames, so the enum and the table
    // must keep the same order.
    if (kind.shotSound) expected.insert(std::string(kSoundNames[static_cast<size_t>(*kind.shotSound)]));
    if (kind.quakeSound) expected.insert(std::string(kSoundNames[static_cast<size_t>(*kind.quakeSound)]));
  }
  // Without this, a level that lost its quake sound would pass the loops below with one clip fewer
  // checked.
  EXPECT_TRUE(expected.contains("quake")) << "the level has an earthquake tower";
  for (const std::string& name : expected) EXPECT_TRUE(clips.contains(name)) << "no source plays " << name;
  for (const std::string& name : clips) EXPECT_TRUE(synth.Has(name)) << "no synthesised clip for " << name;
}

TEST_F(GameSoundTest, TheMusicLoopsInTheMusicGroupAndTheGameMixersSetTheVolumes) {
  // Set before the output is built, because SDL reads the variable when it opens audio.
  ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
  AudioOutput out(scene().log(), synth);
  ASSERT_TRUE(out.active());
  out.Sync(scene());
  EXPECT_EQ(out.PlayingIn(MixerGroup::kMusic), 1);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 0);
  EXPECT_FLOAT_EQ(out.GroupVolume(MixerGroup::kMusic), 1.0f);

  // Each press toggles one group: music goes 1, 0, 1 while sounds stay at 1 until their own press.
  // Muting changes the volume and leaves the loop playing.
  Press("Music");
  out.Sync(scene());
  EXPECT_FLOAT_EQ(out.GroupVolume(MixerGroup::kMusic), 0.0f);
  EXPECT_FLOAT_EQ(out.GroupVolume(MixerGroup::kSounds), 1.0f);
  Press("Sounds");
  out.Sync(scene());
  EXPECT_FLOAT_EQ(out.GroupVolume(MixerGroup::kSounds), 0.0f);
  Press("Music");
  out.Sync(scene());
  EXPECT_FLOAT_EQ(out.GroupVolume(MixerGroup::kMusic), 1.0f);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kMusic), 1) << "still looping";
}

TEST_F(GameSoundTest, ABuildAndATowersShotsAreHeard) {
  ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
  AudioOutput out(scene().log(), synth);
  ASSERT_TRUE(out.active());
  scene().onDraw = [&] { out.Sync(scene()); };
  Press("NewGame");
  Advance(1.5);
  Press("Shop:Gun");
  const Vec2 cell{1.0f, 6.0f};  // beside the enemies' way down the middle
  scene().RunFrame(FrameInput::Down(scene().WorldToScreen(cell)));
  scene().RunFrame(FrameInput::Up(scene().WorldToScreen(cell)));
  ASSERT_EQ(scene().FindAllWithTag("Tower").size(), 1u);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 1) << "the new tower";
  // Sounds play in real time while these frames run faster: what is heard from here on is new.
  out.HaltAll();
  Press("Start");
  const GameObject* tower = scene().Get(scene().FindAllWithTag("Tower").front());
  const SoundSource* shot = nullptr;
  for (ObjectId child : tower->children())
    if (const GameObject* c = scene().Get(child); c && c->sound()) shot = c->sound();
  ASSERT_TRUE(shot);
  // Stops at the first shot, or after 60 * 30 = 1800 frames, so the count below is read while that
  // shot is fresh.
  for (int i = 0; i < 60 * 30 && shot->playCount == 0; ++i) scene().RunFrame();
  ASSERT_GT(shot->playCount, 0u) << "the gun fired";
  EXPECT_GE(out.PlayingIn(MixerGroup::kSounds), 1) << "and its shot is heard";
  // The hook refers to the local output, while the scene lives on in the fixture.
  scene().onDraw = nullptr;
}

}  // namespace
}  // namespace holdline::test
