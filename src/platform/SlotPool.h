// Slots for handle-addressed things (objects, routines, colliders): an index plus a generation.
//
// A freed slot's generation moves on (never to 0), so a handle taken before the slot was freed no
// longer matches, and a zero generation is never live: zero handles are null. Slots live in
// fixed-size chunks, so taking a new slot never moves the others (a routine may start another
// while it runs), and finding one is a shift, a mask and two loads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace holdline {

template <class T>
class SlotPool {
 public:
  struct Slot {
    uint32_t generation = 1;
    bool live = false;
    T value{};
  };

  // A free slot (the one freed last first) or a new one, now live; returns its index.
  uint32_t Acquire() {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      index = size_++;
      if ((index >> kChunkBits) == chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
    }
    At(index).live = true;
    return index;
  }

  // Frees a live slot and resets its value; handles to it stop matching.
  void Release(uint32_t index) {
    Slot& s = At(index);
    s.live = false;
    s.value = T{};
    s.generation = s.generation == UINT32_MAX ? 1 : s.generation + 1;
    free_.push_back(index);
  }

  // The value of the live slot `index` if its generation is `generation`, else null.
  T* Find(uint32_t index, uint32_t generation) {
    if (index >= size_) return nullptr;
    Slot& s = At(index);
    return s.live && s.generation == generation ? &s.value : nullptr;
  }
  const T* Find(uint32_t index, uint32_t generation) const {
    return const_cast<SlotPool*>(this)->Find(index, generation);
  }

  uint32_t Generation(uint32_t index) const { return At(index).generation; }
  bool Live(uint32_t index) const { return At(index).live; }
  T& operator[](uint32_t index) { return At(index).value; }
  const T& operator[](uint32_t index) const { return At(index).value; }
  uint32_t size() const { return size_; }

 private:
  static constexpr uint32_t kChunkBits = 8;
  static constexpr uint32_t kChunkMask = (1u << kChunkBits) - 1;
  using Chunk = std::array<Slot, size_t{1} << kChunkBits>;

  Slot& At(uint32_t index) { return (*chunks_[index >> kChunkBits])[index & kChunkMask]; }
  const Slot& At(uint32_t index) const { return (*chunks_[index >> kChunkBits])[index & kChunkMask]; }

  std::vector<std::unique_ptr<Chunk>> chunks_;
  uint32_t size_ = 0;
  std::vector<uint32_t> free_;
};

}  // namespace holdline
