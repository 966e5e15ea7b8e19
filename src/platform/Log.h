// The platform log: one line per call, echoed to standard error and kept for tests and the
// automation interface. The engine owns one Log and hands out references; there is no global one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
  std::size_t LineCount() const { return count_; }
  // The line written `index`-th (from 0), valid as long as the log. `index` < LineCount().
  std::string_view Line(std::size_t index) const;
  // A copy of every line written so far, oldest first (for tests; the automation reads Take()).
  std::vector<std::string> Lines() const;
  // Turns the standard error echo on or off (on by default); lines are kept either way.
  void SetEcho(bool echo) { echo_ = echo; }

 private:
  std::vector<std::string> Copy(std::size_t from) const;

  // Lines are kept in blocks of text that never move, each followed by a newline, and each block
  // lists where its lines end: a line costs no allocation of its own, a growing log copies
  // nothing and its index grows in small steps, and a line's echo is one write.
  struct Block {
    std::unique_ptr<char[]> text;
    std::size_t size = 0;  // bytes in use
    std::size_t capacity = 0;
    std::size_t firstLine = 0;   // the index of its first line in the log
    std::vector<uint32_t> ends;  // where each of its lines' newlines stands
  };
  std::vector<Block> blocks_;
  std::size_t count_ = 0;
  std::size_t taken_ = 0;
  bool echo_ = true;
};

}  // namespace holdline
