// Memory for an over-aligned object from the global allocator's plain form. Its aligned form
// skips the allocator's fast per-thread caches, which matters for objects that come and go by
// the dozen each frame (projectiles, effects and their behaviours).
//
// The block is one alignment longer than the object, which starts 1 to `align` bytes into it;
// the byte just before the object keeps that distance.
#pragma once

#include <cstddef>

namespace holdline {

struct AlignedBlock {
  // `align` is a power of two up to 128.
  static void* Allocate(std::size_t size, std::size_t align);
  // Frees what Allocate returned; null does nothing.
  static void Free(void* object);
};

}  // namespace holdline
