// Overlap-only physics on a zero-gravity Box2D world.
//
// Each collider is one body with one fixture whose user data is its slot index, so a callback can
// name the collider by its current handle (a slot is only released after DestroyBody returns). The
// contact filter admits a pair only when one side is a sensor and the layer matrix allows it, so
// Box2D never builds a solid contact and never pushes anything. Begin/end callbacks append to one
// ordered list; DestroyBody and SetEnabled(false) report the ends of the removed contacts into the
// same list. TakeContacts hands the list out and applies it to the "touching" set, so touching
// means "begun and not ended as handed out"; a pair naming a destroyed collider stays in the set
// until its end is handed out, and IsTouching answers false for it because the handle is stale.
//
// Queries walk the broad-phase tree (which Box2D updates at once on create and teleport) and test
// the exact shape, then sort by the creation sequence kept in each slot.
#include "platform/Physics.h"

#include "platform/SlotPool.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>

namespace holdline {
namespace {

constexpr int kMaxLayers = 32;
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}

// A non-negative finite size, or 0: shapes with negative or NaN extents would corrupt the tree.
float SaneExtent(float value) {
  assert(value >= 0.0f && std::isfinite(value));
  return (value >= 0.0f && std::isfinite(value)) ? value : 0.0f;
}

uint64_t PackId(ColliderId id) {
  return (uint64_t{id.index} << 32) | id.generation;
}

// Order-independent key of a pair of colliders.
std::pair<uint64_t, uint64_t> PairKey(ColliderId a, ColliderId b) {
  const uint64_t ka = PackId(a);
  const uint64_t kb = PackId(b);
  return ka < kb ? std::pair{ka, kb} : std::pair{kb, ka};
}

// Adapts a callable to Box2D's query interface without allocating.
template <typename F>
class FixtureVisitor final : public b2QueryCallback {
 public:
  explicit FixtureVisitor(F f) : f_(std::move(f)) {}
  bool ReportFixture(b2Fixture* fixture) override { return f_(fixture); }

 private:
  F f_;
};

}  // namespace

struct PhysicsWorld::Impl {
  struct Slot {
    b2Body* body = nullptr;  // owned by the world; null while the slot is free
    b2Fixture* fixture = nullptr;
    ColliderDesc desc;
    uint64_t sequence = 0;  // creation order, for sorting query results
    bool enabled = true;
  };

  class Filter final : public b2ContactFilter {
   public:
    explicit Filter(const Impl& impl) : impl_(impl) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
      if (!a->IsSensor() && !b->IsSensor()) return false;
      return impl_.Interact(impl_.SlotOf(a).desc.layer, impl_.SlotOf(b).desc.layer);
    }

   private:
    const Impl& impl_;
  };

  class Listener final : public b2ContactListener {
   public:
    explicit Listener(Impl& impl) : impl_(impl) {}
    void BeginContact(b2Contact* contact) override { Record(true, contact); }
    void EndContact(b2Contact* contact) override { Record(false, contact); }

   private:
    void Record(bool begin, b2Contact* contact) {
      impl_.pending.push_back(
          {begin, impl_.IdOf(contact->GetFixtureA()), impl_.IdOf(contact->GetFixtureB())});
    }
    Impl& impl_;
  };

  Impl() : filter(*this), listener(*this), world(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))) {
    interact.fill(~uint32_t{0});
    layerNames.emplace_back("Default");
    world->SetContactFilter(&filter);
    world->SetContactListener(&listener);
    // Sensors never take part in time of impact, and nothing else makes contacts.
    world->SetContinuousPhysics(false);
  }

  const Slot& SlotOf(b2Fixture* fixture) const { return slots[fixture->GetUserData().pointer]; }

  ColliderId IdOf(b2Fixture* fixture) const {
    const auto index = static_cast<uint32_t>(fixture->GetUserData().pointer);
    return {index, slots.Generation(index)};
  }

  bool Interact(int a, int b) const { return (interact[a] >> b) & 1u; }

  // The live slot of `id`, or null for a null or stale handle.
  Slot* Find(ColliderId id) { return slots.Find(id.index, id.generation); }
  const Slot* Find(ColliderId id) const { return const_cast<Impl*>(this)->Find(id); }

  void Bump(int layer) { ++changes[layer]; }

  static bool InMask(const Slot& slot, LayerMask mask) { return (mask >> slot.desc.layer) & 1u; }

  // Calls f(slot, id) for every enabled collider on a layer of `mask` whose broad-phase box
  // touches `box`; f returns false to stop the walk.
  template <typename F>
  void Visit(const b2AABB& box, LayerMask mask, F f) const {
    FixtureVisitor visitor([&](b2Fixture* fixture) {
      const Slot& slot = SlotOf(fixture);
      if (!slot.enabled || !InMask(slot, mask)) return true;
      return f(slot, IdOf(fixture));
    });
    world->QueryAABB(&visitor, box);
  }

  static std::vector<ColliderId> SortedIds(std::vector<std::pair<uint64_t, ColliderId>>& found) {
    std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<ColliderId> ids;
    ids.reserve(found.size());
    for (const auto& entry : found) ids.push_back(entry.second);
    return ids;
  }

  SlotPool<Slot> slots;
  uint64_t nextSequence = 0;
  std::vector<std::string> layerNames;
  std::array<uint32_t, kMaxLayers> interact{};
  std::array<uint64_t, kMaxLayers> changes{};
  std::vector<ContactEvent> pending;
  std::set<std::pair<uint64_t, uint64_t>> touching;
  ColliderDesc staleDesc;  // answered by Desc() for a stale handle in builds without asserts
  std::string unknownLayer;

  // The world is declared last so it is destroyed first, while its filter and listener still exist.
  Filter filter;
  Listener listener;
  std::unique_ptr<b2World> world;
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

int PhysicsWorld::Layer(std::string_view name) {
  auto& names = impl_->layerNames;
  const auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return static_cast<int>(it - names.begin());
  assert(names.size() < kMaxLayers && "more than 32 physics layers");
  if (names.size() >= kMaxLayers) return 0;
  names.emplace_back(name);
  return static_cast<int>(names.size() - 1);
}

const std::string& PhysicsWorld::LayerName(int layer) const {
  const auto& names = impl_->layerNames;
  assert(layer >= 0 && static_cast<size_t>(layer) < names.size());
  if (layer < 0 || static_cast<size_t>(layer) >= names.size()) return impl_->unknownLayer;
  return names[layer];
}

LayerMask PhysicsWorld::Mask(std::initializer_list<std::string_view> names) {
  LayerMask mask = 0;
  for (std::string_view name : names) mask |= LayerMask{1} << Layer(name);
  return mask;
}

void PhysicsWorld::SetLayersInteract(int a, int b, bool interact) {
  assert(a >= 0 && a < kMaxLayers && b >= 0 && b < kMaxLayers);
  if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) return;
  if (impl_->Interact(a, b) == interact) return;
  auto set = [&](int row, int column) {
    if (interact) {
      impl_->interact[row] |= uint32_t{1} << column;
    } else {
      impl_->interact[row] &= ~(uint32_t{1} << column);
    }
  };
  set(a, b);
  set(b, a);
  // Refilter makes the next step drop contacts no longer allowed and queues the proxies for new
  // pairs; re-placing the body where it is makes that same step look for them, as after a move.
  for (uint32_t i = 0; i < impl_->slots.size(); ++i) {
    Impl::Slot& slot = impl_->slots[i];
    if (slot.fixture == nullptr || (slot.desc.layer != a && slot.desc.layer != b)) continue;
    slot.fixture->Refilter();
    slot.body->SetTransform(slot.body->GetPosition(), slot.body->GetAngle());
  }
}

ColliderId PhysicsWorld::Create(const ColliderDesc& desc, Vec2 position, float degrees) {
  Impl& m = *impl_;
  const uint32_t index = m.slots.Acquire();
  Impl::Slot& slot = m.slots[index];
  slot.desc = desc;
  assert(desc.layer >= 0 && static_cast<size_t>(desc.layer) < m.layerNames.size());
  if (desc.layer < 0 || static_cast<size_t>(desc.layer) >= m.layerNames.size()) slot.desc.layer = 0;
  slot.desc.radius = SaneExtent(desc.radius);
  slot.desc.size = {SaneExtent(desc.size.x), SaneExtent(desc.size.y)};
  slot.sequence = m.nextSequence++;
  slot.enabled = true;

  b2BodyDef bodyDef;
  bodyDef.type = desc.dynamic ? b2_dynamicBody : b2_staticBody;
  bodyDef.position = ToB2(position);
  bodyDef.angle = degrees * kRadiansPerDegree;
  // A sleeping body teleported into a sensor would report nothing.
  bodyDef.allowSleep = false;
  bodyDef.gravityScale = 0.0f;
  slot.body = m.world->CreateBody(&bodyDef);

  b2CircleShape circle;
  b2PolygonShape box;
  b2FixtureDef fixtureDef;
  if (slot.desc.shape == ColliderShape::kCircle) {
    circle.m_radius = slot.desc.radius;
    circle.m_p = ToB2(desc.offset);
    fixtureDef.shape = &circle;
  } else {
    box.SetAsBox(slot.desc.size.x * 0.5f, slot.desc.size.y * 0.5f, ToB2(desc.offset), 0.0f);
    // No collision skin: overlap tests against boxes are exact.
    box.m_radius = 0.0f;
    fixtureDef.shape = &box;
  }
  fixtureDef.isSensor = desc.trigger;
  fixtureDef.density = 0.0f;
  fixtureDef.friction = 0.0f;
  fixtureDef.userData.pointer = index;
  slot.fixture = slot.body->CreateFixture(&fixtureDef);

  m.Bump(slot.desc.layer);
  return {index, m.slots.Generation(index)};
}

void PhysicsWorld::Destroy(ColliderId id) {
  Impl::Slot* slot = impl_->Find(id);
  if (slot == nullptr) return;
  // The slot keeps its generation until DestroyBody has reported the ends under the live handle.
  impl_->world->DestroyBody(slot->body);
  const int layer = slot->desc.layer;
  impl_->slots.Release(id.index);
  impl_->Bump(layer);
}

bool PhysicsWorld::Alive(ColliderId id) const {
  return impl_->Find(id) != nullptr;
}

void PhysicsWorld::SetTransform(ColliderId id, Vec2 position, float degrees) {
  Impl::Slot* slot = impl_->Find(id);
  if (slot == nullptr) return;
  const b2Vec2 p = ToB2(position);
  const float angle = degrees * kRadiansPerDegree;
  if (slot->body->GetPosition() == p && slot->body->GetAngle() == angle) return;
  slot->body->SetTransform(p, angle);
  impl_->Bump(slot->desc.layer);
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
  Impl::Slot* slot = impl_->Find(id);
  if (slot == nullptr || slot->enabled == enabled) return;
  slot->enabled = enabled;
  slot->body->SetEnabled(enabled);
  impl_->Bump(slot->desc.layer);
}

bool PhysicsWorld::Enabled(ColliderId id) const {
  const Impl::Slot* slot = impl_->Find(id);
  return slot != nullptr && slot->enabled;
}

void PhysicsWorld::SetRadius(ColliderId id, float radius) {
  Impl::Slot* slot = impl_->Find(id);
  if (slot == nullptr) return;
  assert(slot->desc.shape == ColliderShape::kCircle && "SetRadius on a box collider");
  if (slot->desc.shape != ColliderShape::kCircle) return;
  radius = SaneExtent(radius);
  if (radius == slot->desc.radius) return;
  slot->desc.radius = radius;
  static_cast<b2CircleShape*>(slot->fixture->GetShape())->m_radius = radius;
  // Re-placing the body where it is rebuilds the broad-phase box from the new shape and keeps the
  // contacts; the next step tests them against the new radius.
  b2Body* body = slot->body;
  body->SetTransform(body->GetPosition(), body->GetAngle());
  impl_->Bump(slot->desc.layer);
}

float PhysicsWorld::Radius(ColliderId id) const {
  const Impl::Slot* slot = impl_->Find(id);
  return (slot != nullptr && slot->desc.shape == ColliderShape::kCircle) ? slot->desc.radius : 0.0f;
}

const ColliderDesc& PhysicsWorld::Desc(ColliderId id) const {
  const Impl::Slot* slot = impl_->Find(id);
  assert(slot != nullptr && "Desc of a dead collider");
  return slot != nullptr ? slot->desc : impl_->staleDesc;
}

uint64_t PhysicsWorld::Owner(ColliderId id) const {
  const Impl::Slot* slot = impl_->Find(id);
  return slot != nullptr ? slot->desc.owner : 0;
}

void PhysicsWorld::Step(float seconds) {
  // Velocities are always zero and no contact is solid, so one iteration of each kind is enough.
  impl_->world->Step(seconds, 1, 1);
}

std::vector<ContactEvent> PhysicsWorld::TakeContacts() {
  std::vector<ContactEvent> events;
  events.swap(impl_->pending);
  for (const ContactEvent& event : events) {
    if (event.begin) {
      impl_->touching.insert(PairKey(event.a, event.b));
    } else {
      impl_->touching.erase(PairKey(event.a, event.b));
    }
  }
  return events;
}

bool PhysicsWorld::IsTouching(ColliderId a, ColliderId b) const {
  if (!Alive(a) || !Alive(b)) return false;
  return impl_->touching.contains(PairKey(a, b));
}

bool PhysicsWorld::OverlapPoint(ColliderId id, Vec2 point) const {
  const Impl::Slot* slot = impl_->Find(id);
  return slot != nullptr && slot->enabled && slot->fixture->TestPoint(ToB2(point));
}

std::vector<ColliderId> PhysicsWorld::QueryPoint(Vec2 point, LayerMask mask) const {
  const b2Vec2 p = ToB2(point);
  std::vector<std::pair<uint64_t, ColliderId>> found;
  impl_->Visit({p, p}, mask, [&](const Impl::Slot& slot, ColliderId id) {
    if (slot.fixture->TestPoint(p)) found.emplace_back(slot.sequence, id);
    return true;
  });
  return Impl::SortedIds(found);
}

bool PhysicsWorld::AnyAtPoint(Vec2 point, LayerMask mask) const {
  const b2Vec2 p = ToB2(point);
  bool any = false;
  impl_->Visit({p, p}, mask, [&](const Impl::Slot& slot, ColliderId) {
    any = slot.fixture->TestPoint(p);
    return !any;
  });
  return any;
}

std::vector<ColliderId> PhysicsWorld::QueryCircle(Vec2 centre, float radius, LayerMask mask) const {
  if (!(radius >= 0.0f) || !std::isfinite(radius)) return {};
  b2CircleShape circle;
  circle.m_p = ToB2(centre);
  circle.m_radius = radius;
  const b2Vec2 r(radius, radius);
  b2Transform identity;
  identity.SetIdentity();
  std::vector<std::pair<uint64_t, ColliderId>> found;
  impl_->Visit({circle.m_p - r, circle.m_p + r}, mask, [&](const Impl::Slot& slot, ColliderId id) {
    if (b2TestOverlap(&circle, 0, slot.fixture->GetShape(), 0, identity, slot.body->GetTransform())) {
      found.emplace_back(slot.sequence, id);
    }
    return true;
  });
  return Impl::SortedIds(found);
}

uint64_t PhysicsWorld::ChangeCount(LayerMask mask) const {
  uint64_t sum = 0;
  for (int layer = 0; layer < kMaxLayers; ++layer) {
    if ((mask >> layer) & 1u) sum += impl_->changes[layer];
  }
  return sum;
}

}  // namespace holdline
