// Weak references to scene objects and behaviours that tell when their object is gone.
#pragma once

#include <utility>
#include <vector>

#include "platform/Scene.h"

namespace holdline {

// A weak reference to a scene object (or a template's object).
class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(Scene& scene, ObjectId id) : scene_(&scene), id_(id) {}
  ObjectRef(const GameObject& object) : scene_(&object.scene()), id_(object.id()) {}  // NOLINT

  // The object, or null once it is gone.
  GameObject* Get() const { return scene_ ? scene_->Get(id_) : nullptr; }
  GameObject* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId id() const { return id_; }
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) { return a.id_ == b.id_; }

 private:
  friend class RefRemap;
  Scene* scene_ = nullptr;
  ObjectId id_;
};

// A weak reference to a behaviour: its object's handle and its place on the object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(T& behaviour) : scene_(&behaviour.scene()), id_(behaviour.id()), slot_(SlotOf(behaviour)) {}  // NOLINT
  Ref(T* behaviour) {                                                                               // NOLINT
    if (behaviour) *this = Ref(*behaviour);
  }

  // The behaviour, or null once its object is gone.
  T* Get() const {
    GameObject* o = scene_ ? scene_->Get(id_) : nullptr;
    if (!o || slot_ >= o->behaviours().size()) return nullptr;
    return static_cast<T*>(o->behaviours()[slot_].get());
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId id() const { return id_; }
  GameObject* object() const { return scene_ ? scene_->Get(id_) : nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_ && a.slot_ == b.slot_; }

 private:
  friend class RefRemap;
  static uint32_t SlotOf(const T& behaviour) {
    const auto& list = behaviour.object().behaviours();
    for (uint32_t i = 0; i < list.size(); ++i)
      if (list[i].get() == &behaviour) return i;
    return 0;
  }
  Scene* scene_ = nullptr;
  ObjectId id_;
  uint32_t slot_ = 0;
};

// Maps the objects of a copied template tree to their copies (see Behaviour::RemapRefs).
// References to objects outside the copied tree are left as they are.
class RefRemap {
 public:
  RefRemap(Scene& scene, std::vector<std::pair<ObjectId, ObjectId>> map)
      : scene_(scene), map_(std::move(map)) {}

  ObjectId Map(ObjectId id) const {
    for (const auto& [from, to] : map_)
      if (from == id) return to;
    return id;
  }
  void operator()(ObjectRef& ref) const {
    ref.id_ = Map(ref.id_);
    if (ref.id_) ref.scene_ = &scene_;
  }
  template <class T>
  void operator()(Ref<T>& ref) const {
    ref.id_ = Map(ref.id_);
    if (ref.id_) ref.scene_ = &scene_;
  }
  template <class R>
  void operator()(std::vector<R>& refs) const {
    for (R& r : refs) (*this)(r);
  }

 private:
  Scene& scene_;
  std::vector<std::pair<ObjectId, ObjectId>> map_;
};

}  // namespace holdline
