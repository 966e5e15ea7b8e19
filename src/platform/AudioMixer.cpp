/*
 * Reads and sets mixer parameters by name, and moves a sound source's play position forward.
 */
#include "platform/AudioMixer.h"

#include "platform/SoundSource.h"

namespace holdline {

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  it->second = decibels;
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
  auto it = params_.find(name);
  if (it == params_.end()) return false;
  decibels = it->second;
  return true;
}

void SoundSource::Advance(float seconds) {
  if (!playing) return;
  position += seconds;
  if (position < clip.length) return;
  // The overshoot is kept: with length 2, position 2.4 wraps to 0.4. A loop of zero length would
  // never leave the while, so it stops like a plain sound.
  if (loop && clip.length > 0.0f) {
    while (position >= clip.length) position -= clip.length;
  } else {
    position = clip.length;
    playing = false;
  }
}

}  // namespace holdline
