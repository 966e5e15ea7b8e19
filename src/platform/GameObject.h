// A scene object (or a template's object): name, tag, layer, active flag, transform, children,
// behaviours and built-in components. Objects are owned by the Scene; hold an ObjectId, never a
// pointer, across frames.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/ObjectId.h"
#include "platform/Physics.h"
#include "platform/SoundSource.h"
#include "platform/Sprite.h"
#include "platform/UiElement.h"

namespace holdline {

class Scene;

class alignas(64) GameObject {
 public:
  GameObject(Scene& scene, ObjectId id, std::string name, bool isTemplate);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  // Objects come and go by the dozen each frame: each aligns itself in a plain block.
  static void* operator new(std::size_t size);
  static void operator delete(void* object);

  ObjectId id() const { return id_; }
  Scene& scene() const { return *scene_; }
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  // True for the objects of a template tree: outside the scene, never ticked, found or queried.
  bool IsTemplate() const { return isTemplate_; }
  // True from the moment destruction was requested for this object or one of its parents.
  bool DestroyPending() const { return destroyPending_; }

  // The object's own flag, and whether it is shown: it and all its parents are active.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeSelf_ && (!parent_ || ParentsActive()); }
  void SetActive(bool active);

  ObjectId parent() const { return parent_; }
  const std::vector<ObjectId>& children() const { return children_; }
  // The first direct child with this name, or null.
  GameObject* FindChild(std::string_view name) const;
  // Moves the object under `parent` (null: the scene root) keeping its world transform.
  void SetParent(ObjectId parent);

  // Asks memory for the fields a walk or a move reads (the object's first cache line), so that a
  // caller with other work to do first need not wait for them later.
  void Prefetch() const { __builtin_prefetch(this); }

  // Local transform, relative to the parent.
  Vec3 LocalPosition() const { return localPosition_; }
  Quat LocalRotation() const { return localRotation_; }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(Quat q);
  void SetLocalScale(Vec3 s);
  // World transform.
  Vec3 Position() const { return parent_ ? World().position : localPosition_; }
  Quat Rotation() const { return parent_ ? World().rotation : localRotation_; }
  Vec3 LossyScale() const { return parent_ ? World().scale : localScale_; }
  void SetPosition(Vec3 p);
  void SetRotation(Quat q);

  // The first behaviour of type T (or derived from it), or null.
  template <class T>
  T* Get() const;
  // Adds a behaviour. On a scene object its creation step runs before the next phase of the frame
  // (or at the end of Instantiate), so fields set right after Add are seen by it.
  template <class T>
  T& Add();
  const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

  // Built-in components (sprite, text, particles, ui) are declared below, after the state the
  // frame reads, so that state shares the object's first cache lines.
  // The sound source, null when the object has none. Set through SetSound, so the scene knows
  // which objects' sounds to advance each frame without reading the others.
  SoundSource* sound() { return sound_ ? &*sound_ : nullptr; }
  const SoundSource* sound() const { return sound_ ? &*sound_ : nullptr; }
  SoundSource& SetSound(SoundSource source = {});

  // The collider, created in the physics world while the object is in the scene and shown.
  void SetCollider(const ColliderDesc& desc);
  const std::optional<ColliderDesc>& colliderDesc() const { return colliderDesc_; }
  ColliderId collider() const { return collider_; }
  // Changes a circle collider's radius in place (keeps its contacts).
  void SetColliderRadius(float radius);

 private:
  friend class Scene;
  Behaviour& AddBehaviour(std::unique_ptr<Behaviour> behaviour);
  void SyncColliderTransforms();
  // Tells this object's ancestors that a collider description lies below them.
  void MarkColliderBranch();
  // The world transform of an object with a parent, computed from the parent's on first need
  // after a change and kept. The values are exactly those of the plain computation.
  struct WorldTransform {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  const WorldTransform& World() const;
  // The object's local transform or parent changed: its kept world transform, and those of the
  // objects below it, are stale.
  void TransformChanged();
  // Whether every ancestor is active; most objects have none, which the inline check settles.
  bool ParentsActive() const;

  // What every frame reads, packed into the object's first cache line (the object starts on a
  // line): the walks over behaviours and a move of an object without a parent read nothing else.
  Scene* scene_;
  ObjectId parent_;
  ColliderId collider_;
  bool isTemplate_;
  bool activeSelf_ = true;
  bool destroyPending_ = false;
  // Something below this object has a collider description (never cleared, so it may be stale
  // the safe way): a move need not visit the children of an object without one.
  bool collidersBelow_ = false;
  mutable bool worldKept_ = false;  // world_ holds the world transform
  // Every object below has its world transform stale: a move need not walk them again.
  bool belowStale_ = false;
  // The collider's place depends on the object's turn (a box, or a circle off the centre).
  bool colliderTurns_ = false;
  // For each walked hook (frame, physics tick, app pause), which of the first eight behaviours
  // have it (bit per behaviour); the scene's walk for a hook lists the object while any has it.
  std::array<uint8_t, 3> hooked_{};
  Vec3 localPosition_{};
  Quat localRotation_{};

  ObjectId id_;
  std::vector<std::unique_ptr<Behaviour>> behaviours_;
  Vec3 localScale_{1.0f, 1.0f, 1.0f};
  std::vector<ObjectId> children_;
  mutable WorldTransform world_;
  uint64_t creationSerial_ = 0;

  std::string name_;
  std::string tag_;
  std::optional<ColliderDesc> colliderDesc_;
  std::optional<SoundSource> sound_;

 public:
  // Built-in components; empty when the object has none.
  std::optional<Sprite> sprite;
  std::optional<WorldText> text;
  std::optional<ParticleEmitter> particles;
  std::optional<UiElement> ui;
};

template <class T>
T* GameObject::Get() const {
  for (const auto& b : behaviours_)
    if (auto* t = dynamic_cast<T*>(b.get())) return t;
  return nullptr;
}

template <class T>
T& GameObject::Add() {
  static_assert(std::is_base_of_v<Behaviour, T>, "Add<T> needs a Behaviour");
  return static_cast<T&>(AddBehaviour(std::make_unique<T>()));
}

}  // namespace holdline
