// The stored sound and music switches (mixers, the four menu toggles, the settings store) and the
// shot-sound pool, on a small scene wired the way the game scene is.
#include "audio/AudioController.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/Database.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"

namespace holdline {
namespace {

constexpr float kClipLength = 0.5f;  // 30 frames
constexpr int kClipFrames = 30;

// The controller with two mixer parameters and four toggles whose flips call it, as the game
// scene wires them. `flips` counts what the toggles reported to it.
struct AudioRig {
  explicit AudioRig(SettingsStore* store = nullptr, int maxShotSounds = 0) {
    scene.log().SetEcho(false);
    if (store) scene.UseSettings(*store);
    // Neither 0 nor -80, so a mixer left alone shows.
    scene.mixer().Expose("soundsVolume", 7.0f);
    scene.mixer().Expose("musicVolume", 7.0f);
    GameObject& o = scene.Create("AudioController");
    o.SetTag("AudioController");
    AudioController& a = o.Add<AudioController>();
    a.soundsMixer = &scene.mixer();
    a.musicMixer = &scene.mixer();
    a.maxShotSounds = maxShotSounds;
    a.toggleSound = Toggle("Sounds", {-150.0f, 200.0f}, &AudioController::ToggleSounds);
    a.toggleMusic = Toggle("Music", {150.0f, 200.0f}, &AudioController::ToggleMusic);
    a.toggleSoundPause = Toggle("SoundsPause", {-150.0f, -200.0f}, &AudioController::ToggleSounds);
    a.toggleMusicPause = Toggle("MusicPause", {150.0f, -200.0f}, &AudioController::ToggleMusic);
    controller = a;
    scene.RunFrame();
  }

  ObjectRef Toggle(const std::string& name, Vec2 offset, void (AudioController::*flip)()) {
    GameObject& t = scene.Create(name);
    t.ui = UiElement{};
    t.ui->kind = UiKind::kToggle;
    t.ui->rect.size = {120.0f, 60.0f};
    t.ui->rect.offset = offset;
    t.ui->onValueChanged = [this, flip](bool) {
      ++flips;
      if (AudioController* a = controller.Get()) (a->*flip)();
    };
    toggles[name] = t.id();
    return ObjectRef(t);
  }
  void Tap(const std::string& toggle) {
    const Vec2 at = scene.RectOf(toggles.at(toggle)).Centre();
    scene.RunFrame(FrameInput::Down(at));
    scene.RunFrame(FrameInput::Up(at));
  }
  bool On(const std::string& toggle) const { return scene.Get(toggles.at(toggle))->ui->isOn; }
  float Decibels(const char* parameter) const {
    float db = 1.0f;
    EXPECT_TRUE(const_cast<Scene&>(scene).mixer().GetFloat(parameter, db));
    return db;
  }
  // Sounds and music as every mirror shows them: both toggles and the mixer must agree.
  void ExpectSwitches(bool soundsOn, bool musicOn) const {
    EXPECT_EQ(On("Sounds"), soundsOn);
    EXPECT_EQ(On("SoundsPause"), soundsOn);
    EXPECT_EQ(Decibels("soundsVolume"), soundsOn ? 0.0f : -80.0f);
    EXPECT_EQ(On("Music"), musicOn);
    EXPECT_EQ(On("MusicPause"), musicOn);
    EXPECT_EQ(Decibels("musicVolume"), musicOn ? 0.0f : -80.0f);
  }
  // A tower's shot source playing `clip`.
  ObjectRef Source(const std::string& name, const std::string& clip) {
    GameObject& s = scene.Create(name);
    s.SetSound();
    s.sound()->clip = AudioClip{clip, kClipLength};
    return ObjectRef(s);
  }
  unsigned Plays(const ObjectRef& source) const { return source->sound()->playCount; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame();
  }

  Scene scene{42};
  Ref<AudioController> controller;
  std::map<std::string, ObjectId> toggles;
  int flips = 0;
};

TEST(AudioControllerTest, StoredSwitchesAreShownAndOnlyOneCountsAsOn) {
  struct Case {
    std::optional<int> sounds;
    std::optional<int> music;
    bool soundsOn;
    bool musicOn;
  } cases[] = {{std::nullopt, std::nullopt, true, true},
               {0, 1, false, true},
               {5, 0, false, false},
               {1, 5, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("sounds " + (c.sounds ? std::to_string(*c.sounds) : "absent") + ", music " +
                 (c.music ? std::to_string(*c.music) : "absent"));
    SettingsStore store;
    if (c.sounds) store.SetInt("soundsKey", *c.sounds);
    if (c.music) store.SetInt("musicKey", *c.music);
    const auto stored = store.All();
    AudioRig rig(&store);
    rig.ExpectSwitches(c.soundsOn, c.musicOn);
    EXPECT_EQ(store.All(), stored);  // reading writes nothing
    EXPECT_EQ(rig.flips, 0);         // showing a state is not a flip
  }
}

TEST(AudioControllerTest, AFlipOnEitherMenuTurnsBothAndStoresOneOrZero) {
  SettingsStore store;
  store.SetInt("soundsKey", 5);
  AudioRig rig(&store);
  rig.ExpectSwitches(false, true);

  rig.Tap("SoundsPause");  // off as 5: the flip turns it on
  EXPECT_EQ(rig.flips, 1);
  EXPECT_EQ(store.GetInt("soundsKey", -1), 1);
  rig.ExpectSwitches(true, true);

  rig.Tap("Sounds");
  rig.Tap("MusicPause");
  EXPECT_EQ(rig.flips, 3);
  EXPECT_EQ(store.GetInt("soundsKey", -1), 0);
  EXPECT_EQ(store.GetInt("musicKey", -1), 0);
  rig.ExpectSwitches(false, false);

  // Flips and re-reads from code show on the toggles without reporting to them.
  rig.controller->ToggleMusic();
  rig.controller->SetAudio();
  EXPECT_EQ(rig.flips, 3);
  EXPECT_EQ(store.GetInt("musicKey", -1), 1);
  rig.ExpectSwitches(false, true);
}

TEST(AudioControllerTest, SwitchesSurviveANewStoreOnTheSameDatabase) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("holdline-audio-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string path = (dir / "profile.db").string();
  Log log;
  log.SetEcho(false);
  // Each run is a fresh start of the program on the same profile: what it finds, then what the
  // player does.
  const struct {
    bool soundsOn;
    bool musicOn;
    std::function<void(AudioRig&)> act;
  } runs[] = {{true, true,
               [](AudioRig& rig) {
                 rig.Tap("Sounds");
                 rig.controller->ToggleMusic();
               }},
              {false, false, [](AudioRig& rig) { rig.Tap("MusicPause"); }},
              {false, true, [](AudioRig&) {}}};
  for (size_t i = 0; i < std::size(runs); ++i) {
    SCOPED_TRACE("start " + std::to_string(i + 1));
    auto db = Database::Open(path, log);
    ASSERT_NE(db, nullptr);
    SettingsStore store(*db);
    AudioRig rig(&store);
    rig.ExpectSwitches(runs[i].soundsOn, runs[i].musicOn);
    runs[i].act(rig);
  }
  EXPECT_TRUE(log.Lines().empty());
  fs::remove_all(dir);
}

TEST(AudioControllerTest, AReturnFromTheBackgroundIsLoggedAndReappliesTheStore) {
  AudioRig rig;
  FrameInput pause;
  pause.appPaused = true;
  rig.scene.RunFrame(pause);
  rig.scene.settings().SetInt("soundsKey", 0);
  rig.ExpectSwitches(true, true);  // nothing re-read while in the background
  FrameInput resume;
  resume.appPaused = false;
  rig.scene.RunFrame(resume);
  rig.ExpectSwitches(false, true);
  EXPECT_EQ(rig.scene.log().Lines(),
            (std::vector<std::string>{"ApplicationPause = True", "ApplicationPause = False"}));
}

TEST(AudioControllerTest, ThePoolAllowsAShotWhileAtMostMaxShotSoundsOfItsClipAreListed) {
  for (int maxShotSounds : {0, 2}) {
    SCOPED_TRACE("maxShotSounds " + std::to_string(maxShotSounds));
    AudioRig rig(nullptr, maxShotSounds);
    AudioController& pool = *rig.controller.Get();
    // Towers of one type share the clip: their shots count together.
    const ObjectRef guns[] = {rig.Source("gun0", "shot"), rig.Source("gun1", "shot"),
                              rig.Source("gun2", "shot")};
    const ObjectRef rocket = rig.Source("rocket", "rocketLaunch");

    for (int i = 0; i <= maxShotSounds; ++i) pool.PlaySound(guns[i]);
    for (int i = 0; i <= maxShotSounds; ++i) EXPECT_EQ(rig.Plays(guns[i]), 1u);
    EXPECT_EQ(pool.SoundsList().size(), static_cast<size_t>(maxShotSounds + 1));
    pool.PlaySound(guns[0]);  // full: silent
    EXPECT_EQ(rig.Plays(guns[0]), 1u);
    pool.PlaySound(rocket);  // another clip is never held back
    EXPECT_EQ(rig.Plays(rocket), 1u);

    // An entry leaves one clip length after it was added, not earlier.
    rig.Frames(kClipFrames - 1);
    const unsigned waiting = rig.Plays(guns[1]);
    pool.PlaySound(guns[1]);
    EXPECT_EQ(rig.Plays(guns[1]), waiting);
    rig.Frames(1);
    EXPECT_TRUE(pool.SoundsList().empty());

    // A source still sounding starts again from its start when the pool lets the shot through.
    pool.PlaySound(guns[0]);
    rig.Frames(10);
    ASSERT_TRUE(guns[0]->sound()->IsPlaying());
    pool.PlaySound(guns[0]);
    if (maxShotSounds == 0) {
      EXPECT_EQ(rig.Plays(guns[0]), 2u);
      EXPECT_GT(guns[0]->sound()->position, 0.0f);
    } else {
      EXPECT_EQ(rig.Plays(guns[0]), 3u);
      EXPECT_EQ(guns[0]->sound()->position, 0.0f);
    }
  }
}

TEST(AudioControllerTest, ShotsOfASourceThatIsGoneNoLongerCount) {
  AudioRig rig(nullptr, 0);
  AudioController& pool = *rig.controller.Get();
  const ObjectRef sold = rig.Source("soldGun", "shot");
  const ObjectRef gun = rig.Source("gun", "shot");
  const ObjectRef other = rig.Source("otherGun", "shot");

  pool.PlaySound(sold);
  rig.scene.Destroy(sold.id());
  rig.Frames(1);
  ASSERT_FALSE(sold);
  pool.PlaySound(sold);  // nothing to play: skipped
  pool.PlaySound(gun);   // the gone shot is dropped, so this one is the only listed
  EXPECT_EQ(rig.Plays(gun), 1u);
  ASSERT_EQ(pool.SoundsList().size(), 1u);
  EXPECT_EQ(pool.SoundsList()[0], gun);

  // The gone shot's own expiry takes nothing else out of the pool.
  rig.Frames(kClipFrames - 1);
  pool.PlaySound(other);
  EXPECT_EQ(rig.Plays(other), 0u);
  rig.Frames(1);
  pool.PlaySound(other);
  EXPECT_EQ(rig.Plays(other), 1u);
}

}  // namespace
}  // namespace holdline
