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
  // How many lines were written so far.
  std::size_t LineCount() const { return ends_.size(); }
  // The line written `index`-th (from 0); valid until the next write. `index` < LineCount().
  std::string_view Line(std::size_t index) const;
  // A copy of every line written so far, oldest first (for tests; the automation reads Take()).
  std::vector<std::string> Lines() const;
  // Turns the standard error echo on or off (on by default); lines are kept either way.
  void SetEcho(bool echo) { echo_ = echo; }

 private:
  std::vector<std::string> Copy(std::size_t from) const;

  // Every line followed by a newline, back to back: a line costs no allocation of its own, and
  // its echo is one write straight out of this buffer.
  std::string text_;
  std::vector<std::size_t> ends_;  // where each line's newline stands in text_
  std::size_t taken_ = 0;
  bool echo_ = true;
};

}  // namespace holdline
