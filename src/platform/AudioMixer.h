// A mixer group with exposed volume parameters in decibels (e.g. "soundsVolume").
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace holdline {

class AudioMixer {
 public:
  // Declares an exposed parameter with its starting value.
  void Expose(std::string name, float decibels) { params_[std::move(name)] = decibels; }
  // False (and nothing changed) when no such parameter is exposed.
  bool SetFloat(std::string_view name, float decibels);
  bool GetFloat(std::string_view name, float& decibels) const;
  const std::map<std::string, float, std::less<>>& Params() const { return params_; }

 private:
  std::map<std::string, float, std::less<>> params_;
};

}  // namespace holdline
