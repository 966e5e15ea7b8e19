// Overlap-only 2D physics: colliders on named layers, trigger contacts and queries.
//
// Nothing is ever pushed. Two colliders make contacts only where one side is a trigger and one
// side is dynamic (two static colliders never touch), and their layers interact. Bodies are
// placed by setting their transform. Contact begin/end pairs are recorded during Step() (and
// during Destroy()/SetEnabled(), which end the removed collider's contacts at once) and handed
// out by TakeContacts(), which is also when "touching" changes.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/PlacedShape.h"

namespace holdline {

// Weak handle to a collider: slot index plus generation. A zero handle is null and a reused
// slot never answers for its old collider.
struct ColliderId {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(ColliderId, ColliderId) = default;
};

// A set of physics layers, one bit per layer index.
using LayerMask = uint32_t;

enum class ColliderShape { kCircle, kBox };

struct ColliderDesc {
  ColliderShape shape = ColliderShape::kCircle;
  float radius = 0.5f;    // circle
  Vec2 size{1.0f, 1.0f};  // box, full width and height
  Vec2 offset{};          // centre relative to the body position (unrotated)
  bool trigger = false;
  bool dynamic = false;  // moving bodies (enemies); they never sleep
  int layer = 0;         // a layer index from PhysicsWorld::Layer()
  uint64_t owner = 0;    // opaque value for the caller (the scene stores the object handle)
};

struct ContactEvent {
  bool begin = true;  // false: the contact ended
  ColliderId a;       // the side created first
  ColliderId b;
};

// How far a caller has followed the changes of the layers (see PhysicsWorld::TakeChanges).
struct ChangeWatch {
  std::array<uint64_t, 32> seen{};
  bool started = false;
};

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Index of the named layer, registering it on first use (at most 32 layers; layer 0 is "Default").
  int Layer(std::string_view name);
  // Name of a registered layer index.
  const std::string& LayerName(int layer) const;
  // Mask of the named layers, registering them as needed.
  LayerMask Mask(std::initializer_list<std::string_view> names);
  // Whether colliders on these two layers can make contacts at all (default: every pair can).
  void SetLayersInteract(int a, int b, bool interact);

  // Creates an enabled collider at `position` rotated `degrees` about z. Seen by queries at once.
  ColliderId Create(const ColliderDesc& desc, Vec2 position, float degrees);
  // Removes the collider now; the ends of its touching contacts are recorded for TakeContacts().
  // Destroying a null or stale handle does nothing.
  void Destroy(ColliderId id);
  bool Alive(ColliderId id) const;

  // Teleports the collider; queries see the new place at once, contacts change at the next Step().
  void SetTransform(ColliderId id, Vec2 position, float degrees);
  // A disabled collider is in no query and no contact; disabling records the ends of its contacts.
  void SetEnabled(ColliderId id, bool enabled);
  bool Enabled(ColliderId id) const;
  // Changes a circle's radius in place. The same value does nothing; a real change keeps every
  // contact and lets the next Step() find which begin or end.
  void SetRadius(ColliderId id, float radius);
  float Radius(ColliderId id) const;
  // The collider's description, radius kept current; a dead handle is a programmer's mistake.
  const ColliderDesc& Desc(ColliderId id) const;
  uint64_t Owner(ColliderId id) const;

  // Finds the contacts that began or ended since the previous step.
  void Step();
  // Contact events recorded since the last call, in the order they happened. Taking them is
  // dispatching them: IsTouching() follows the events handed out.
  std::vector<ContactEvent> TakeContacts();
  // Hands back a list from TakeContacts once it has been read: later steps record into its room.
  void GiveBack(std::vector<ContactEvent> events);
  // True when a begin between the two has been handed out and no end since.
  bool IsTouching(ColliderId a, ColliderId b) const;

  // Whether the collider (enabled) contains the point.
  bool OverlapPoint(ColliderId id, Vec2 point) const;
  // Every enabled collider on a layer of `mask` containing the point, in creation order.
  std::vector<ColliderId> QueryPoint(Vec2 point, LayerMask mask) const;
  // True when some enabled collider on a layer of `mask` contains the point (no allocation).
  bool AnyAtPoint(Vec2 point, LayerMask mask) const;
  // Every enabled collider on a layer of `mask` overlapping the circle, in creation order.
  std::vector<ColliderId> QueryCircle(Vec2 centre, float radius, LayerMask mask) const;

  // Sum of the change counters of the layers in `mask`. A layer's counter moves whenever a
  // collider on it is created, destroyed, moved, resized or switched on or off, so a caller can
  // cache what it derived from those colliders and know when it is stale.
  uint64_t ChangeCount(LayerMask mask) const;
  // Appends to `areas` the box of every place where a collider on a layer of `mask` appeared,
  // disappeared, moved from or to, or changed its size since the last call with `watch`, and moves
  // the watch on. Returns false on the first call and when the world no longer remembers all of
  // it: then the caller must take everything on those layers as changed. A watch follows one mask.
  bool TakeChanges(ChangeWatch& watch, LayerMask mask, std::vector<Bounds>& areas) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace holdline
