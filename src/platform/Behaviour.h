// The base of every behaviour: the engine's callbacks, routines and timers.
//
// Lifecycle, in this order: OnCreate when the object is made (before anything else sees it; for
// objects built by code, before the next phase of the frame), OnStart once before the object's
// first tick, contact or pointer event, then OnFrame / OnPhysicsTick / contacts / pointer events,
// and OnDestroy when the object is removed at the end of the frame. An object whose destruction
// is pending gets none of these any more (OnDestroy excepted).
//
// Derive from BehaviourOf<YourClass> so templates can copy the behaviour with its fields.
#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/AlignedBlock.h"
#include "platform/ObjectId.h"
#include "platform/Physics.h"
#include "platform/Routine.h"

namespace holdline {

class GameObject;
class Scene;
class RefRemap;

// A trigger contact as a behaviour sees it: the other side's object, tag and collider. The other
// object may already be gone (an end caused by its destruction); its tag is kept here.
struct Contact {
  ObjectId other;
  std::string otherTag;
  ColliderId otherCollider;
  ColliderId ownCollider;
};

class Behaviour {
 public:
  Behaviour() = default;
  virtual ~Behaviour() = default;
  Behaviour& operator=(const Behaviour&) = delete;
  // A behaviour that starts on a cache line (one walked every frame) aligns itself in a plain
  // block, as objects do; the others take the allocator's plain form.
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void* operator new(std::size_t size, std::align_val_t align) {
    return AlignedBlock::Allocate(size, static_cast<std::size_t>(align));
  }
  static void operator delete(void* behaviour) { ::operator delete(behaviour); }
  static void operator delete(void* behaviour, std::align_val_t) { AlignedBlock::Free(behaviour); }

  // The object this behaviour is attached to. Valid for the behaviour's whole life.
  GameObject& object() const { return *object_; }
  Scene& scene() const;
  ObjectId id() const;
  bool Started() const { return started_; }

  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsTick() {}
  virtual void OnTriggerBegin(const Contact&) {}
  virtual void OnTriggerEnd(const Contact&) {}
  // Objects whose behaviours return true take pointer events on their (non-trigger) collider.
  virtual bool HandlesPointer() const { return false; }
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnPointerClick() {}
  // The application went to the background (true) or came back (false).
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnDestroy() {}

  // Starts a routine owned by this behaviour and runs it up to its first wait.
  RoutineHandle StartRoutine(Routine routine);
  // Stops a routine; a null handle or one whose routine has ended does nothing.
  void StopRoutine(RoutineHandle routine);
  // Stops every routine owned by this behaviour (timers included).
  void StopAllRoutines();
  // Calls `call` after `first` seconds and then every `interval` seconds of scaled time.
  void Repeat(std::function<void()> call, float first, float interval);
  // Cancels every pending Repeat of this behaviour (other routines go on).
  void CancelRepeats();

  // A copy with the same field values, not attached to any object (for templates).
  virtual std::unique_ptr<Behaviour> Clone() const = 0;

  // The walked hooks (frame, physics tick, app pause) the class overrides, so the scene's walks pass over
  // the objects that have nothing to do then. A class not made through BehaviourOf gets them all.
  enum Hook : uint8_t { kOnFrame = 1, kOnPhysicsTick = 2, kOnAppPause = 4, kEveryHook = 0xFF };
  virtual uint8_t Hooks() const { return kEveryHook; }
  // Points the references this behaviour holds into its own template tree at the copy's objects.
  virtual void RemapRefs(const RefRemap& /*remap*/) {}

  // Expires when the behaviour is destroyed; events use it to skip gone subscribers.
  std::weak_ptr<const void> LifeToken() const { return life_; }

 protected:
  // Copies only the fields of the derived class; the copy belongs to no object yet.
  Behaviour(const Behaviour&) {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* object_ = nullptr;
  uint32_t slot_ = 0;  // index in the object's behaviour list
  std::shared_ptr<const char> life_ = std::make_shared<const char>('\0');
  bool created_ = false;
  bool started_ = false;
  bool startQueued_ = false;
};

template <class Derived>
class BehaviourOf : public Behaviour {
 public:
  std::unique_ptr<Behaviour> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  uint8_t Hooks() const override {
    assert(typeid(*this) == typeid(Derived) &&
           "a class derived from a behaviour must name itself in BehaviourOf");
    uint8_t hooks = 0;
    // A member not overridden is still the base class's, and so is its pointer's type.
    if constexpr (!std::is_same_v<decltype(&Derived::OnFrame), decltype(&Behaviour::OnFrame)>)
      hooks |= kOnFrame;
    if constexpr (!std::is_same_v<decltype(&Derived::OnPhysicsTick), decltype(&Behaviour::OnPhysicsTick)>)
      hooks |= kOnPhysicsTick;
    if constexpr (!std::is_same_v<decltype(&Derived::OnAppPause), decltype(&Behaviour::OnAppPause)>)
      hooks |= kOnAppPause;
    return hooks;
  }
};

}  // namespace holdline
