// Plays the scene's sound sources through SDL2_mixer: a source starts its clip each time its play
// count moves, stops when it is stopped, and sounds in the mixer group of its SoundSource, whose
// volume follows the scene mixer's exposed decibel parameter for that group.
//
// Without an audio device the output stays silent and says so in one log line; the scene's
// audio model runs the same either way.
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/SoundSynth.h"

namespace holdline {

class AudioOutput {
 public:
  // Opens the default audio device. The log and the synth must outlive the output.
  AudioOutput(Log& log, const SoundSynth& synth);
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // True when a device is open and sounds are heard.
  bool active() const { return open_; }
  // The exposed parameter whose decibels set a group's volume ("soundsVolume", "musicVolume").
  void SetVolumeParameter(MixerGroup group, std::string name);
  // Brings the device in line with the scene: volumes, new plays, stops. Call once per frame,
  // in the drawing phase (the scene's onDraw), so sounds of objects removed at the end of the
  // frame are still heard.
  void Sync(Scene& scene);
  // Stops everything.
  void HaltAll();

  // Linear volume 0..1 of a level in decibels: 0 dB is full, -80 dB and below silent.
  static float LinearVolume(float decibels);
  // The mixer group's volume now (0..1), and how many of its channels are playing.
  float GroupVolume(MixerGroup group) const;
  int PlayingIn(MixerGroup group) const;

 private:
  struct Track {
    unsigned playCount = 0;
    int channel = -1;
    bool loop = false;
    bool seen = false;  // found in the scene in this Sync
  };
  struct Clip {
    ChunkPtr whole;
    // Chunks starting part-way into `whole` (they borrow its samples), by offset in samples.
    std::map<size_t, ChunkPtr> starts;
  };
  Mix_Chunk* ChunkFor(const AudioClip& clip, float from);
  void Follow(uint64_t source, Track& track, const SoundSource& sound, bool fresh);
  void Start(uint64_t source, Track& track, const SoundSource& sound);
  void Stop(uint64_t source, Track& track);

  Log* log_;
  const SoundSynth* synth_;
  bool open_ = false;
  int rate_ = 44100;
  Uint16 format_ = AUDIO_S16SYS;
  int channels_ = 2;
  std::vector<uint64_t> channelOwner_;  // source that last started each channel
  std::unordered_map<uint64_t, Track> tracks_;
  std::map<std::pair<std::string, int>, Clip> clips_;  // by name and length in milliseconds
  std::set<std::string, std::less<>> warned_;
  std::string volumeParameter_[2] = {"soundsVolume", "musicVolume"};
  float volume_[2] = {-1.0f, -1.0f};
};

}  // namespace holdline
