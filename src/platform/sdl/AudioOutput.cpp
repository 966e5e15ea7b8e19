// Channels are split into two SDL_mixer groups, one per MixerGroup, so a group's volume is the
// volume of its channels. Clips are synthesised on first use at the device's rate, wrapped in a
// WAV header and loaded through SDL_mixer, which converts them to the device's format. A play
// from a position uses a chunk that borrows the clip's samples from that point on.
#include "platform/sdl/AudioOutput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace holdline {
namespace {

constexpr int kMusicChannels = 2;
constexpr int kSoundChannels = 22;

int GroupTag(MixerGroup g) {
  return g == MixerGroup::kMusic ? 1 : 0;
}
int GroupIndex(MixerGroup g) {
  return GroupTag(g);
}

void Put16(std::vector<Uint8>& out, unsigned v) {
  out.push_back(static_cast<Uint8>(v & 0xFF));
  out.push_back(static_cast<Uint8>((v >> 8) & 0xFF));
}

void Put32(std::vector<Uint8>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A mono 16-bit WAV file of the samples.
std::vector<Uint8> Wav(const std::vector<float>& samples, int rate) {
  std::vector<Uint8> out;
  const unsigned dataBytes = static_cast<unsigned>(samples.size() * 2);
  out.reserve(44 + dataBytes);
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  tag("RIFF");
  Put32(out, 36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<unsigned>(rate));
  Put32(out, static_cast<unsigned>(rate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  tag("data");
  Put32(out, dataBytes);
  for (float s : samples) {
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    Put16(out, static_cast<unsigned>(static_cast<int16_t>(v)) & 0xFFFF);
  }
  return out;
}

}  // namespace

AudioOutput::AudioOutput(Log& log, const SoundSynth& synth) : log_(&log), synth_(&synth) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_->Tagged("audio", std::string("no audio device (") + SDL_GetError() + "): the game runs silent");
    return;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    log_->Tagged("audio", std::string("no audio device (") + Mix_GetError() + "): the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  int frequency = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format_, &channels);
  if (frequency > 0) rate_ = frequency;
  if (channels > 0) channels_ = channels;
  Mix_AllocateChannels(kMusicChannels + kSoundChannels);
  Mix_GroupChannels(0, kMusicChannels - 1, GroupTag(MixerGroup::kMusic));
  Mix_GroupChannels(kMusicChannels, kMusicChannels + kSoundChannels - 1, GroupTag(MixerGroup::kSounds));
  channelOwner_.assign(kMusicChannels + kSoundChannels, 0);
}

AudioOutput::~AudioOutput() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  clips_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

float AudioOutput::LinearVolume(float decibels) {
  if (!(decibels > -80.0f)) return 0.0f;
  return std::min(1.0f, std::pow(10.0f, decibels / 20.0f));
}

void AudioOutput::SetVolumeParameter(MixerGroup group, std::string name) {
  volumeParameter_[GroupIndex(group)] = std::move(name);
  volume_[GroupIndex(group)] = -1.0f;
}

float AudioOutput::GroupVolume(MixerGroup group) const {
  return std::max(volume_[GroupIndex(group)], 0.0f);
}

int AudioOutput::PlayingIn(MixerGroup group) const {
  if (!open_) return 0;
  int count = 0;
  const bool music = group == MixerGroup::kMusic;
  const int from = music ? 0 : kMusicChannels;
  const int to = music ? kMusicChannels : kMusicChannels + kSoundChannels;
  for (int ch = from; ch < to; ++ch) count += Mix_Playing(ch) ? 1 : 0;
  return count;
}

Mix_Chunk* AudioOutput::ChunkFor(const AudioClip& clip, float from) {
  if (!synth_->Has(clip.name)) {
    if (!warned_.contains(clip.name)) {
      warned_.emplace(clip.name);
      log_->Tagged("audio", "no sound named \"" + clip.name + "\", it stays silent");
    }
    return nullptr;
  }
  const int lengthMs = clip.length > 0.0f ? static_cast<int>(std::lround(clip.length * 1000.0f)) : 0;
  Clip& entry = clips_[{clip.name, lengthMs}];
  if (!entry.whole) {
    const std::vector<Uint8> wav = Wav(synth_->Make(clip.name, rate_, clip.length), rate_);
    entry.whole.reset(Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1));
    if (!entry.whole) {
      log_->Tagged("audio", "cannot load the sound " + clip.name + ": " + Mix_GetError());
      clips_.erase({clip.name, lengthMs});
      return nullptr;
    }
  }
  const size_t frameBytes = static_cast<size_t>(SDL_AUDIO_BITSIZE(format_) / 8 * channels_);
  const size_t offset = from > 0.0f ? static_cast<size_t>(std::lround(from * static_cast<float>(rate_))) : 0;
  const size_t bytes = offset * frameBytes;
  if (offset == 0 || frameBytes == 0) return entry.whole.get();
  if (bytes >= entry.whole->alen) return nullptr;  // starts past the end: nothing to hear
  ChunkPtr& start = entry.starts[offset];
  if (!start)
    start.reset(Mix_QuickLoad_RAW(entry.whole->abuf + bytes, static_cast<Uint32>(entry.whole->alen - bytes)));
  if (start) start->volume = entry.whole->volume;
  return start.get();
}

void AudioOutput::Start(uint64_t source, Track& track, const SoundSource& sound) {
  Stop(source, track);
  // A loop always runs whole clips, so it starts from the clip's beginning.
  Mix_Chunk* chunk = ChunkFor(sound.clip, sound.loop ? 0.0f : sound.position);
  if (!chunk) return;
  const int tag = GroupTag(sound.group);
  int channel = Mix_GroupAvailable(tag);
  if (channel < 0) channel = Mix_GroupOldest(tag);
  if (channel < 0) channel = sound.group == MixerGroup::kMusic ? 0 : kMusicChannels;
  Mix_HaltChannel(channel);
  channel = Mix_PlayChannel(channel, chunk, sound.loop ? -1 : 0);
  if (channel < 0) return;
  channelOwner_[static_cast<size_t>(channel)] = source;
  track.channel = channel;
  track.loop = sound.loop;
}

void AudioOutput::Stop(uint64_t source, Track& track) {
  if (track.channel >= 0 && channelOwner_[static_cast<size_t>(track.channel)] == source) {
    Mix_HaltChannel(track.channel);
    channelOwner_[static_cast<size_t>(track.channel)] = 0;
  }
  track.channel = -1;
}

void AudioOutput::Follow(uint64_t source, Track& track, const SoundSource& sound, bool fresh) {
  track.seen = true;
  if (fresh) {
    track.playCount = sound.playCount;
    if (sound.playing) Start(source, track, sound);
    return;
  }
  if (sound.playCount != track.playCount) {
    // Several plays since the last Sync are heard as the latest one: a source plays one clip.
    track.playCount = sound.playCount;
    Start(source, track, sound);
    return;
  }
  // A clip that ran to its end in the model stops by itself; only a Stop() cuts it short.
  const bool stopped = !sound.playing && (track.loop || sound.position < sound.clip.length);
  if (stopped && track.channel >= 0) Stop(source, track);
}

void AudioOutput::Sync(Scene& scene) {
  if (!open_) return;
  for (MixerGroup group : {MixerGroup::kSounds, MixerGroup::kMusic}) {
    const int g = GroupIndex(group);
    float decibels = 0.0f;
    scene.mixer().GetFloat(volumeParameter_[g], decibels);
    const float volume = LinearVolume(decibels);
    if (volume == volume_[g]) continue;
    volume_[g] = volume;
    const bool music = group == MixerGroup::kMusic;
    const int from = music ? 0 : kMusicChannels;
    const int to = music ? kMusicChannels : kMusicChannels + kSoundChannels;
    for (int ch = from; ch < to; ++ch) Mix_Volume(ch, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
  }

  for (auto& [id, track] : tracks_) track.seen = false;
  for (ObjectId id : scene.Objects()) {
    const GameObject* o = scene.Get(id);
    if (!o || !o->sound()) continue;
    auto [it, fresh] = tracks_.try_emplace(id.Packed());
    Follow(id.Packed(), it->second, *o->sound(), fresh);
  }
  // Objects whose removal was requested this frame are out of Objects() but still readable:
  // a sound they started just now is still heard. Once gone, only their loops stop.
  for (auto it = tracks_.begin(); it != tracks_.end();) {
    auto& [id, track] = *it;
    if (!track.seen) {
      const GameObject* o = scene.Get(ObjectId::FromPacked(id));
      if (o && o->sound()) {
        Follow(id, track, *o->sound(), false);
      } else {
        if (track.loop) Stop(id, track);
        it = tracks_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

void AudioOutput::HaltAll() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  std::fill(channelOwner_.begin(), channelOwner_.end(), 0);
  for (auto& [id, track] : tracks_) track.channel = -1;
}

}  // namespace holdline
