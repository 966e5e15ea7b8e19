// A set of nonzero 64-bit numbers in one array, found by linear probing: for the few hundred
// numbers a frame's overlay inserts thousands of times, mostly ones it holds already, where a
// node-based set spends its time on allocations and pointer chasing.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace holdline {

class NumberSet {
 public:
  // True when `v` (not 0) was not in the set.
  bool Insert(uint64_t v) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    for (size_t i = Slot(v);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == v) return false;
      if (slots_[i] == 0) {
        slots_[i] = v;
        ++count_;
        return true;
      }
    }
  }
  bool Contains(uint64_t v) const {
    if (slots_.empty()) return false;
    for (size_t i = Slot(v);; i = (i + 1) & (slots_.size() - 1)) {
      if (slots_[i] == v) return true;
      if (slots_[i] == 0) return false;
    }
  }
  // Empties the set and keeps its room.
  void Clear() {
    std::fill(slots_.begin(), slots_.end(), 0);
    count_ = 0;
  }
  size_t size() const { return count_; }

 private:
  size_t Slot(uint64_t v) const {
    v *= 0x9e3779b97f4a7c15ull;
    return static_cast<size_t>(v ^ (v >> 32)) & (slots_.size() - 1);
  }
  void Grow() {
    std::vector<uint64_t> old(std::max<size_t>(slots_.size() * 2, 64), 0);
    old.swap(slots_);
    count_ = 0;
    for (uint64_t v : old)
      if (v != 0) Insert(v);
  }

  std::vector<uint64_t> slots_;  // a power of two long, at most half full; 0 is a free slot
  size_t count_ = 0;
};

}  // namespace holdline
