/*
 * Allocate records how far it moved the object into its block, and Free steps back by that amount.
 */
#include "platform/AlignedBlock.h"

#include <cassert>
#include <cstdint>
#include <new>

namespace holdline {

void* AlignedBlock::Allocate(std::size_t size, std::size_t align) {
  assert(align > 0 && align <= 128 && (align & (align - 1)) == 0 && "the distance must fit in a byte");
  auto* block = static_cast<std::byte*>(::operator new(size + align));
  // A block that is already aligned still moves by a full align, so object[-1] lies inside it:
  // with align 64, remainder 16 gives 48 and remainder 0 gives 64.
  const std::size_t shift = align - reinterpret_cast<std::uintptr_t>(block) % align;
  std::byte* object = block + shift;
  object[-1] = static_cast<std::byte>(shift);
  return object;
}

void AlignedBlock::Free(void* object) {
  if (object == nullptr) return;
  auto* start = static_cast<std::byte*>(object);
  ::operator delete(start - std::to_integer<std::size_t>(start[-1]));
}

}  // namespace holdline
