#include "platform/Log.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "platform/StdBackport.h"

namespace holdline {
namespace {

// Room for about two thousand lines of the usual length per block.
constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

void Log::Write(std::string_view line) {
  const std::size_t need = line.size() + 1;
  if (blocks_.empty() || blocks_.back().capacity - blocks_.back().size < need) {
    Block fresh;
    fresh.capacity = std::max(kBlockSize, need);
    fresh.text = MakeUniqueForOverwrite<char[]>(fresh.capacity);
    fresh.firstLine = count_;
    blocks_.push_back(std::move(fresh));
  }
  Block& block = blocks_.back();
  char* at = block.text.get() + block.size;
  // The source may be a line of this log: blocks never move, so copying from it is safe.
  std::memcpy(at, line.data(), line.size());
  at[line.size()] = '\n';
  block.size += need;
  block.ends.push_back(static_cast<uint32_t>(block.size - 1));
  ++count_;
  // A single write per line keeps lines whole when other output goes to standard error too.
  if (echo_) std::fwrite(at, 1, need, stderr);
  while (blocks_.size() > 1 && blocks_[1].firstLine <= FirstKept()) blocks_.pop_front();
}

void Log::Tagged(std::string_view tag, std::string_view line) {
  std::string text;
  text.reserve(tag.size() + line.size() + 3);
  text.append("[").append(tag).append("] ").append(line);
  Write(text);
}

std::string_view Log::Line(std::size_t index) const {
  assert(index >= FirstKept() && index < count_ && "no such log line");
  const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                                      [](std::size_t i, const Block& b) { return i < b.firstLine; });
  const Block& block = *(after - 1);
  const std::size_t k = index - block.firstLine;
  const std::size_t start = k == 0 ? 0 : block.ends[k - 1] + 1;
  return {block.text.get() + start, block.ends[k] - start};
}

void Log::Append(std::size_t from, std::vector<std::string>& lines) const {
  lines.reserve(lines.size() + (count_ - from));
  for (std::size_t i = from; i < count_; ++i) lines.emplace_back(Line(i));
}

std::vector<std::string> Log::Take() {
  const std::size_t from = std::max(taken_, FirstKept());
  std::vector<std::string> fresh;
  if (from > taken_)
    fresh.push_back("[log] " + std::to_string(from - taken_) +
                    " lines were dropped: the log keeps the last " + std::to_string(kWindowLines));
  Append(from, fresh);
  taken_ = count_;
  return fresh;
}

std::vector<std::string> Log::Lines() const {
  std::vector<std::string> lines;
  Append(FirstKept(), lines);
  return lines;
}

}  // namespace holdline
