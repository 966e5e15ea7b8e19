// Slots for handle-addressed things (objects, routines, colliders): an index plus a generation.
//
// A freed slot's generation moves on (never to 0), so a handle taken before the slot was freed no
// longer matches, and a zero generation is never live: zero handles are null. Slots live in a
// deque, so taking a new slot never moves the others (a routine may start another while it runs).
#pragma once

#include <cstdint>
#include <deque>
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
      index = static_cast<uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    slots_[index].live = true;
    return index;
  }

  // Frees a live slot and resets its value; handles to it stop matching.
  void Release(uint32_t index) {
    Slot& s = slots_[index];
    s.live = false;
    s.value = T{};
    s.generation = s.generation == UINT32_MAX ? 1 : s.generation + 1;
    free_.push_back(index);
  }

  // The value of the live slot `index` if its generation is `generation`, else null.
  T* Find(uint32_t index, uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    return s.live && s.generation == generation ? &s.value : nullptr;
  }
  const T* Find(uint32_t index, uint32_t generation) const {
    return const_cast<SlotPool*>(this)->Find(index, generation);
  }

  uint32_t Generation(uint32_t index) const { return slots_[index].generation; }
  bool Live(uint32_t index) const { return slots_[index].live; }
  T& operator[](uint32_t index) { return slots_[index].value; }
  const T& operator[](uint32_t index) const { return slots_[index].value; }
  uint32_t size() const { return static_cast<uint32_t>(slots_.size()); }

 private:
  std::deque<Slot> slots_;
  std::vector<uint32_t> free_;
};

}  // namespace holdline
