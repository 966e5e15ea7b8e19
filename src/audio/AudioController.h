// The one audio behaviour of the scene (tagged "AudioController"): the player's sound and music
// switches, kept in the settings store under "soundsKey" and "musicKey" (1 on, anything else
// off, absent on) and mirrored on two mixers (0 dB on, -80 dB off) and four menu toggles; and the
// pool that limits how many copies of one shot clip sound at once.
//
// The toggles' onValueChanged must call ToggleSounds / ToggleMusic; this behaviour only ever
// shows a state on them without notifying, so showing is never taken for a flip.
#pragma once

#include <vector>

#include "platform/AudioMixer.h"
#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace holdline {

class AudioController : public BehaviourOf<AudioController> {
 public:
  // The mixers are the scene's; either may be null (then skipped). Their exposed parameters are
  // "soundsVolume" and "musicVolume".
  AudioMixer* soundsMixer = nullptr;
  AudioMixer* musicMixer = nullptr;
  // Objects with a toggle UI element; a missing one is skipped.
  ObjectRef toggleMusic;
  ObjectRef toggleSound;
  ObjectRef toggleMusicPause;
  ObjectRef toggleSoundPause;
  // A shot plays while at most this many entries of its clip are listed, so up to
  // maxShotSounds + 1 copies of one clip can sound at once.
  int maxShotSounds = 0;

  // Applies the stored switches.
  void OnStart() override;
  // Logs the notification; on a return from the background applies the stored switches again.
  void OnAppPause(bool paused) override;
  void RemapRefs(const RefRemap& remap) override;

  // Reads both keys from the settings store (1 when absent) and applies them.
  void SetAudio();
  // Shows soundsKey on the sounds mixer and the two sound toggles.
  void SetSounds();
  // Shows musicKey on the music mixer and the two music toggles.
  void SetMusic();
  // The player flipped a sound toggle: turns sounds to the opposite state, shows it everywhere
  // and stores 1 or 0 under "soundsKey".
  void ToggleSounds();
  // The same for music and "musicKey".
  void ToggleMusic();
  // Plays the source on `sound` from its start unless its clip is full in the pool; the entry
  // leaves the pool one clip length of scaled time later. Entries whose source is gone are
  // dropped and never count. A missing source, or an object without one, is skipped.
  void PlaySound(ObjectRef sound);

  // State: the listed shots in order, and the switches as last read or flipped.
  const std::vector<ObjectRef>& SoundsList() const { return soundsList; }
  int SoundsKey() const { return soundsKey; }
  int MusicKey() const { return musicKey; }

 private:
  // Waits the length of `sound`'s clip, then takes the first entry of `sound` out of the pool.
  Routine FinishPlaySound(ObjectRef sound);
  void ShowState(AudioMixer* mixer, const char* parameter, const ObjectRef& a, const ObjectRef& b, bool on);

  std::vector<ObjectRef> soundsList;
  int soundsKey = 0;  // read at the first activation
  int musicKey = 0;
};

}  // namespace holdline
