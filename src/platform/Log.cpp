#include "platform/Log.h"

#include <cstdio>

namespace holdline {

void Log::Write(std::string_view line) {
  lines_.emplace_back(line);
  if (echo_) {
    // A single write per line keeps lines whole when other output goes to standard error too.
    std::string text = lines_.back();
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
}

void Log::Tagged(std::string_view tag, std::string_view line) {
  std::string text;
  text.reserve(tag.size() + line.size() + 3);
  text.append("[").append(tag).append("] ").append(line);
  Write(text);
}

std::vector<std::string> Log::Take() {
  std::vector<std::string> fresh(lines_.begin() + static_cast<std::ptrdiff_t>(taken_), lines_.end());
  taken_ = lines_.size();
  return fresh;
}

}  // namespace holdline
