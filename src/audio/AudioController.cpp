/*
 * Keeps two on/off switches in step with the settings store, the mixers and the menu toggles, and
 * limits overlapping shots. Loading and flipping a switch both end in ShowState, which writes the
 * mixer level and both toggles. PlaySound lists each shot it starts, and a routine takes that
 * entry out again after the clip's length, so the list itself is the count of what is sounding.
 */
#include "audio/AudioController.h"

#include <algorithm>
#include <string>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {
namespace {

constexpr const char* kSoundsKey = "soundsKey";
constexpr const char* kMusicKey = "musicKey";
constexpr const char* kSoundsVolume = "soundsVolume";
constexpr const char* kMusicVolume = "musicVolume";
constexpr float kOnDecibels = 0.0f;
constexpr float kOffDecibels = -80.0f;

// Towers of one type share their clip; a clip is known by its name and length.
bool SameClip(const AudioClip& a, const AudioClip& b) {
  return a.name == b.name && a.length == b.length;
}

// The source on a listed object, or null once the object or its source is gone.
SoundSource* SourceOf(const ObjectRef& ref) {
  GameObject* o = ref.Get();
  return o ? o->sound() : nullptr;
}

}  // namespace

void AudioController::OnStart() {
  SetAudio();
}

void AudioController::OnAppPause(bool paused) {
  scene().log().Write(std::string("ApplicationPause = ") + (paused ? "True" : "False"));
  if (!paused) SetAudio();
}

void AudioController::RemapRefs(const RefRemap& remap) {
  remap(toggleMusic);
  remap(toggleSound);
  remap(toggleMusicPause);
  remap(toggleSoundPause);
}

void AudioController::SetAudio() {
  soundsKey = scene().settings().GetInt(kSoundsKey, 1);
  // SetSounds and SetMusic show the member fields, so each key must be read before its call.
  SetSounds();
  musicKey = scene().settings().GetInt(kMusicKey, 1);
  SetMusic();
}

void AudioController::SetSounds() {
  ShowState(soundsMixer, kSoundsVolume, toggleSound, toggleSoundPause, soundsKey == 1);
}

void AudioController::SetMusic() {
  ShowState(musicMixer, kMusicVolume, toggleMusic, toggleMusicPause, musicKey == 1);
}

void AudioController::ToggleSounds() {
  // Any value but 1 counts as off, so a stored 7 flips to on and is saved as 1; the next flip
  // saves 0.
  const bool on = soundsKey != 1;
  ShowState(soundsMixer, kSoundsVolume, toggleSound, toggleSoundPause, on);
  soundsKey = on ? 1 : 0;
  scene().settings().SetInt(kSoundsKey, soundsKey);
}

void AudioController::ToggleMusic() {
  const bool on = musicKey != 1;
  ShowState(musicMixer, kMusicVolume, toggleMusic, toggleMusicPause, on);
  musicKey = on ? 1 : 0;
  scene().settings().SetInt(kMusicKey, musicKey);
}

void AudioController::ShowState(AudioMixer* mixer, const char* parameter, const ObjectRef& a,
                                const ObjectRef& b, bool on) {
  // A null mixer skips the volume, but the toggles below are still updated.
  if (mixer && !mixer->SetFloat(parameter, on ? kOnDecibels : kOffDecibels))
    scene().log().Tagged("audio", std::string("the mixer exposes no parameter \"") + parameter + "\"");
  for (const ObjectRef* toggle : {&a, &b})
    if (GameObject* o = toggle->Get(); o && o->ui) o->ui->SetIsOnWithoutNotify(on);
}

void AudioController::PlaySound(ObjectRef sound) {
  SoundSource* source = SourceOf(sound);
  if (!source) return;
  // A tower's source can be gone while its shots are still listed; such entries only go away.
  std::erase_if(soundsList, [](const ObjectRef& entry) { return SourceOf(entry) == nullptr; });
  // SameClip dereferences each entry's source, so the entries without one must be erased before
  // this count.
  const auto count = std::count_if(soundsList.begin(), soundsList.end(), [&](const ObjectRef& entry) {
    return SameClip(SourceOf(entry)->clip, source->clip);
  });
  // The new shot is not in the list yet. With maxShotSounds = 2, counts of 0, 1 and 2 pass and a
  // count of 3 is refused.
  if (count > maxShotSounds) return;
  soundsList.push_back(sound);
  source->Play();
  StartRoutine(FinishPlaySound(sound));
}

Routine AudioController::FinishPlaySound(ObjectRef sound) {
  const SoundSource* source = SourceOf(sound);
  // The length is taken before the wait and the source is not touched afterwards, so the object
  // may disappear meanwhile.
  co_await Wait(source ? source->clip.length : 0.0f);
  // PlaySound may already have dropped the entry, hence the end check. An object that fired twice
  // is listed twice, and each routine removes just one entry.
  if (auto it = std::find(soundsList.begin(), soundsList.end(), sound); it != soundsList.end())
    soundsList.erase(it);
}

}  // namespace holdline
