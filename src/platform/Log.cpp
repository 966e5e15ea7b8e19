#include "platform/Log.h"

#include <cassert>
#include <cstdio>

namespace holdline {

void Log::Write(std::string_view line) {
  const std::size_t start = text_.size();
  text_.append(line);
  ends_.push_back(text_.size());
  text_.push_back('\n');
  // A single write per line keeps lines whole when other output goes to standard error too.
  if (echo_) std::fwrite(text_.data() + start, 1, line.size() + 1, stderr);
}

void Log::Tagged(std::string_view tag, std::string_view line) {
  std::string text;
  text.reserve(tag.size() + line.size() + 3);
  text.append("[").append(tag).append("] ").append(line);
  Write(text);
}

std::string_view Log::Line(std::size_t index) const {
  assert(index < ends_.size() && "no such log line");
  const std::size_t start = index == 0 ? 0 : ends_[index - 1] + 1;
  return std::string_view(text_).substr(start, ends_[index] - start);
}

std::vector<std::string> Log::Copy(std::size_t from) const {
  std::vector<std::string> lines;
  lines.reserve(ends_.size() - from);
  for (std::size_t i = from; i < ends_.size(); ++i) lines.emplace_back(Line(i));
  return lines;
}

std::vector<std::string> Log::Take() {
  std::vector<std::string> fresh = Copy(taken_);
  taken_ = ends_.size();
  return fresh;
}

std::vector<std::string> Log::Lines() const {
  return Copy(0);
}

}  // namespace holdline
