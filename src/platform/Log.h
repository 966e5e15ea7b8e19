// The platform log: one line per call, echoed to standard error and kept for tests and the
// automation interface. The engine owns one Log and hands out references; there is no global one.
// Only the last kWindowLines lines are kept, so a long run's log does not grow without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace holdline {

class Log {
 public:
  // How many of the latest lines are kept.
  static constexpr std::size_t kWindowLines = 10000;

  // Writes one line exactly as given (the game's own diagnostic lines go through here unchanged).
  void Write(std::string_view line);
  // Writes "[tag] line", for lines of the engine's own infrastructure.
  void Tagged(std::string_view tag, std::string_view line);
  // Returns the lines written since the previous Take(), oldest first. When some of them have
  // left the window already, a first line says how many ("[log] 25 lines were dropped: ...").
  std::vector<std::string> Take();
  // How many lines were written so far, kept or not.
  std::size_t LineCount() const { return count_; }
  // The index of the oldest line kept (0 until the window is full).
  std::size_t FirstKept() const { return count_ > kWindowLines ? count_ - kWindowLines : 0; }
  // The line written `index`-th (from 0), valid until it leaves the window.
  // FirstKept() <= `index` < LineCount().
  std::string_view Line(std::size_t index) const;
  // A copy of every line kept, oldest first (for tests; the automation reads Take()).
  std::vector<std::string> Lines() const;
  // Turns the standard error echo on or off (on by default); lines are kept either way.
  void SetEcho(bool echo) { echo_ = echo; }

 private:
  // Appends copies of the lines from `from` (at least FirstKept()) to the last.
  void Append(std::size_t from, std::vector<std::string>& lines) const;

  // Lines are kept in blocks of text that never move, each followed by a newline, and each block
  // lists where its lines end: a line costs no allocation of its own, a growing log copies
  // nothing and its index grows in small steps, and a line's echo is one write. The oldest block
  // goes once the newer ones hold the whole window.
  struct Block {
    std::unique_ptr<char[]> text;
    std::size_t size = 0;  // bytes in use
    std::size_t capacity = 0;
    std::size_t firstLine = 0;   // the index of its first line in the log
    std::vector<uint32_t> ends;  // where each of its lines' newlines stands
  };
  std::deque<Block> blocks_;
  std::size_t count_ = 0;
  std::size_t taken_ = 0;
  bool echo_ = true;
};

}  // namespace holdline
