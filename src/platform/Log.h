// The platform log: one line per call, echoed to standard error and kept for tests and the
// automation interface. The engine owns one Log and hands out references; there is no global one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace holdline {

class Log {
 public:
  // Writes one line exactly as given (the game's own diagnostic lines go through here unchanged).
  void Write(std::string_view line);
  // Writes "[tag] line", for lines of the engine's own infrastructure.
  void Tagged(std::string_view tag, std::string_view line);
  // Returns the lines written since the previous Take(), oldest first.
  std::vector<std::string> Take();
  // Every line written so far, oldest first.
  const std::vector<std::string>& Lines() const { return lines_; }
  // Turns the standard error echo on or off (on by default); lines are kept either way.
  void SetEcho(bool echo) { echo_ = echo; }

 private:
  std::vector<std::string> lines_;
  std::size_t taken_ = 0;
  bool echo_ = true;
};

}  // namespace holdline
