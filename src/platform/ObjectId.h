// Weak handle to a scene object or template: a slot index plus a generation.
#pragma once

#include <cstdint>
#include <functional>

namespace holdline {

// A zero handle is null; a reused slot gets a new generation, so an old handle never answers for
// the object that took its place. Resolve it through Scene::Get().
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;

  explicit operator bool() const { return generation != 0; }
  friend bool operator==(ObjectId, ObjectId) = default;
  // Packs the handle into one number (for collider owners and the automation interface's ids).
  uint64_t Packed() const { return (uint64_t{generation} << 32) | index; }
  static ObjectId FromPacked(uint64_t v) {
    return {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
  }
};

}  // namespace holdline

template <>
struct std::hash<holdline::ObjectId> {
  size_t operator()(holdline::ObjectId id) const noexcept { return std::hash<uint64_t>{}(id.Packed()); }
};
