#include "platform/Log.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

namespace holdline {
namespace {

// Room for about two thousand lines of the usual length per block.
constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

void Log::Write(std::string_view line) {
  const std::size_t need = line.size() + 1;
  if (need > room_) {
    room_ = std::max(kBlockSize, need);
    blocks_.push_back(std::make_unique<char[]>(room_));
    free_ = blocks_.back().get();
  }
  // The source may be a line of this log: blocks never move, so copying from it is safe.
  std::memcpy(free_, line.data(), line.size());
  free_[line.size()] = '\n';
  lines_.emplace_back(free_, line.size());
  // A single write per line keeps lines whole when other output goes to standard error too.
  if (echo_) std::fwrite(free_, 1, need, stderr);
  free_ += need;
  room_ -= need;
}

void Log::Tagged(std::string_view tag, std::string_view line) {
  std::string text;
  text.reserve(tag.size() + line.size() + 3);
  text.append("[").append(tag).append("] ").append(line);
  Write(text);
}

std::string_view Log::Line(std::size_t index) const {
  assert(index < lines_.size() && "no such log line");
  return lines_[index];
}

std::vector<std::string> Log::Copy(std::size_t from) const {
  std::vector<std::string> lines;
  lines.reserve(lines_.size() - from);
  for (std::size_t i = from; i < lines_.size(); ++i) lines.emplace_back(lines_[i]);
  return lines;
}

std::vector<std::string> Log::Take() {
  std::vector<std::string> fresh = Copy(taken_);
  taken_ = lines_.size();
  return fresh;
}

std::vector<std::string> Log::Lines() const {
  return Copy(0);
}

}  // namespace holdline
