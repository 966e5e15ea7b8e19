// A set of collider pairs in one flat table (open addressing, linear probing, deletion by
// shifting back), for the physics layer's "touching" answers: a lookup is a hash and, mostly, a
// single cache line, where a node-based set reads a bucket and then a node.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace holdline {

class PairSet {
 public:
  // Neither half of a key is ever zero: the all-zero key marks an empty place.
  using Key = std::pair<uint64_t, uint64_t>;

  void Insert(Key key) {
    if ((size_ + 1) * 4 > keys_.size() * 3)
      Grow();  // at most three quarters full: half the memory of half full
    size_t i = Home(key);
    while (keys_[i] != Key{}) {
      if (keys_[i] == key) return;
      i = (i + 1) & Mask();
    }
    keys_[i] = key;
    ++size_;
  }

  void Erase(Key key) {
    if (keys_.empty()) return;
    size_t i = Home(key);
    while (keys_[i] != key) {
      if (keys_[i] == Key{}) return;
      i = (i + 1) & Mask();
    }
    // Moves back every later key of the run that may sit in the freed place, so no lookup stops
    // early at the gap.
    for (size_t j = (i + 1) & Mask(); keys_[j] != Key{}; j = (j + 1) & Mask()) {
      const size_t home = Home(keys_[j]);
      const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
      if (between) continue;
      keys_[i] = keys_[j];
      i = j;
    }
    keys_[i] = Key{};
    --size_;
  }

  bool Contains(Key key) const {
    if (keys_.empty()) return false;
    for (size_t i = Home(key); keys_[i] != Key{}; i = (i + 1) & Mask())
      if (keys_[i] == key) return true;
    return false;
  }

  size_t size() const { return size_; }

 private:
  size_t Mask() const { return keys_.size() - 1; }
  size_t Home(Key key) const {
    const uint64_t h = (key.first * 0x9E3779B97F4A7C15ull) ^ (key.second * 0xC2B2AE3D27D4EB4Full);
    return static_cast<size_t>(h ^ (h >> 29)) & Mask();
  }
  void Grow() {
    std::vector<Key> old = std::move(keys_);
    keys_.assign(old.empty() ? 64 : old.size() * 2, Key{});
    size_ = 0;
    for (const Key& key : old)
      if (key != Key{}) Insert(key);
  }

  std::vector<Key> keys_;
  size_t size_ = 0;
};

}  // namespace holdline
