// The audio model: clips, sound sources and mixers. It keeps clip lengths and play state with or
// without a device, so the headless game behaves exactly like the windowed one.
#pragma once

#include <string>

namespace holdline {

struct AudioClip {
  std::string name;
  float length = 0.0f;  // seconds
};

enum class MixerGroup { kSounds, kMusic };

// Plays one clip at a time. Playing advances with unscaled frame time; the position wraps when
// looping and playing stops at the end otherwise.
struct SoundSource {
  AudioClip clip;
  MixerGroup group = MixerGroup::kSounds;
  bool loop = false;
  bool playOnStart = false;
  bool playing = false;
  float position = 0.0f;   // playback position in seconds
  unsigned playCount = 0;  // bumped on every Play, so the front end hears each start

  void Play() { PlayFrom(0.0f); }
  void PlayFrom(float seconds) {
    position = seconds;
    playing = true;
    ++playCount;
  }
  void Stop() { playing = false; }
  bool IsPlaying() const { return playing; }
  void Advance(float seconds);
};

}  // namespace holdline
