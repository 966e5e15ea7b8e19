// The mixer output on SDL's dummy audio device: plays, stops, groups and volumes.
#include "platform/sdl/AudioOutput.h"

#include <gtest/gtest.h>

#include "SdlEnv.h"

namespace holdline::test {
namespace {

// The tests change sound sources in a Scene and call Sync by hand to carry those changes into the
// AudioOutput under test. PlayingIn and GroupVolume then tell what the mixer really does, apart
// from the playing flag in the model. Each test opens its own output in its body, after the
// fixture has chosen the dummy driver and exposed both volume parameters.
class AudioOutputTest : public ::testing::Test {
 protected:
  AudioOutputTest() {
    scene.log().SetEcho(false);
    // 0 dB is linear volume 1, so both groups start at full volume.
    scene.mixer().Expose("soundsVolume", 0.0f);
    scene.mixer().Expose("musicVolume", 0.0f);
  }

  // The clip length comes from the same synth the output plays from, so the model and the sound
  // agree on where the clip ends.
  SoundSource& Source(const char* clip, MixerGroup group = MixerGroup::kSounds, bool loop = false) {
    GameObject& o = scene.Create(clip);
    o.SetSound();
    o.sound()->clip = {clip, synth.DefaultLength(clip)};
    o.sound()->group = group;
    o.sound()->loop = loop;
    return *o.sound();
  }

  int LogLines(const std::string& part) {
    int n = 0;
    for (const std::string& line : scene.log().Lines()) n += line.find(part) != std::string::npos;
    return n;
  }

  // Has to be in force before a test body constructs its AudioOutput, which picks the device then.
  ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
  Scene scene;
  SoundSynth synth;
};

TEST_F(AudioOutputTest, APlayStartsItsClipAndAStopCutsIt) {
  AudioOutput out(scene.log(), synth);
  ASSERT_TRUE(out.active());
  SoundSource& shot = Source("shot");
  out.Sync(scene);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 0);
  shot.Play();
  out.Sync(scene);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 1);
  shot.Play();  // a source plays one clip: a new play restarts it
  out.Sync(scene);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 1);
  shot.Stop();
  out.Sync(scene);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 0);
  // Started past its end there is nothing to hear.
  shot.PlayFrom(5.0f);
  out.Sync(scene);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 0);
  // The source and call are the same as for 5.0, but 0.05 s lies within the clip, so this one
  // sounds.
  shot.PlayFrom(0.05f);
  out.Sync(scene);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 1);
}

TEST_F(AudioOutputTest, AClipThatEndedInTheModelIsNotCutAndSourcesPlayAtOnce) {
  AudioOutput out(scene.log(), synth);
  SoundSource& a = Source("build");
  SoundSource& b = Source("sell");
  // Both clips are made once first: on a loaded machine under the sanitizers making the second one
  // can outlast the first one's sound, which is not what this test is about.
  a.Play();
  b.Play();
  out.Sync(scene);
  a.Stop();
  b.Stop();
  out.Sync(scene);
  a.Play();
  b.Play();
  a.clip.length = 0.0f;  // the model says it already ended
  scene.RunFrame();
  out.Sync(scene);
  EXPECT_FALSE(a.playing);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 2);
}

TEST_F(AudioOutputTest, MusicLoopsInItsOwnGroupWhoseVolumeFollowsTheMixer) {
  AudioOutput out(scene.log(), synth);
  scene.mixer().SetFloat("musicVolume", -80.0f);
  SoundSource& music = Source("music", MixerGroup::kMusic, true);
  music.Play();
  out.Sync(scene);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kMusic), 1);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 0);
  EXPECT_EQ(out.GroupVolume(MixerGroup::kMusic), 0.0f);
  EXPECT_EQ(out.GroupVolume(MixerGroup::kSounds), 1.0f);
  scene.mixer().SetFloat("musicVolume", 0.0f);
  // The two volumes swap places, which shows that each group follows its own parameter and that
  // Sync rereads them.
  scene.mixer().SetFloat("soundsVolume", -80.0f);
  out.Sync(scene);
  EXPECT_EQ(out.GroupVolume(MixerGroup::kMusic), 1.0f);
  EXPECT_EQ(out.GroupVolume(MixerGroup::kSounds), 0.0f);
  // Another parameter name can drive a group.
  scene.mixer().Expose("master", -6.0206f);
  out.SetVolumeParameter(MixerGroup::kMusic, "master");
  out.Sync(scene);
  EXPECT_NEAR(out.GroupVolume(MixerGroup::kMusic), 0.5f, 1e-3f);
}

TEST_F(AudioOutputTest, DecibelsMapToLinearVolume) {
  // The rule is 10^(dB/20): -20 gives 10^-1 = 0.1. Gains above 0 dB are capped, so 6 gives 1 and
  // not about 2.
  const std::pair<float, float> cases[] = {{0.0f, 1.0f},   {-6.0206f, 0.5f}, {-20.0f, 0.1f},
                                           {-80.0f, 0.0f}, {-200.0f, 0.0f},  {6.0f, 1.0f}};
  for (auto [db, linear] : cases) EXPECT_NEAR(AudioOutput::LinearVolume(db), linear, 1e-4f) << db;
}

TEST_F(AudioOutputTest, ASoundStartedByAnObjectBeingRemovedIsHeardButItsLoopStops) {
  AudioOutput out(scene.log(), synth);
  SoundSource& boom = Source("rocket");
  SoundSource& hum = Source("music", MixerGroup::kMusic, true);
  hum.Play();
  out.Sync(scene);
  // In one frame: both objects are removed, the rocket playing its sound on the way out.
  boom.Play();
  for (ObjectId id : scene.Objects()) scene.Destroy(id);
  out.Sync(scene);  // the drawing phase, before the removal
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 1);
  // This frame removes both objects, so boom and hum must not be used after it. A one-shot may
  // outlive its source, but a loop would never end by itself.
  scene.RunFrame();
  out.Sync(scene);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 1);
  EXPECT_EQ(out.PlayingIn(MixerGroup::kMusic), 0);
}

TEST_F(AudioOutputTest, UnknownClipsStaySilentWithOneLogLine) {
  AudioOutput out(scene.log(), synth);
  SoundSource& odd = Source("no-such-sound");
  for (int i = 0; i < 3; ++i) {
    odd.Play();
    out.Sync(scene);
  }
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 0);
  EXPECT_EQ(LogLines("no-such-sound"), 1);
}

TEST_F(AudioOutputTest, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
  // Overrides the fixture's dummy driver, so it must come before the output is constructed.
  ScopedEnv none{"SDL_AUDIODRIVER", "no-such-driver"};
  AudioOutput out(scene.log(), synth);
  EXPECT_FALSE(out.active());
  SoundSource& shot = Source("shot");
  shot.Play();
  out.Sync(scene);
  scene.RunFrame();
  EXPECT_EQ(out.PlayingIn(MixerGroup::kSounds), 0);
  EXPECT_EQ(LogLines("[audio] no audio device"), 1);
  // The whole log holds that one line, so the play, the sync and the frame added nothing.
  EXPECT_EQ(scene.log().Lines().size(), 1u);
}

}  // namespace
}  // namespace holdline::test
