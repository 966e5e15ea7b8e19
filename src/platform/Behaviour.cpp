/*
 * Forwards routine and timer calls to the scene's routines, with this behaviour as owner; the
 * extra true marks a routine as a repeat, so CancelRepeats can pick those out.
 */
#include "platform/Behaviour.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {

namespace {

// Taken by value, so the coroutine keeps its own callable across waits. It never ends by itself
// and has to be stopped.
Routine RepeatRoutine(std::function<void()> call, float first, float interval) {
  co_await Wait(first);
  for (;;) {
    call();
    co_await Wait(interval);
  }
}

}  // namespace

// object_ is null until the behaviour is attached, so constructors cannot use this.
Scene& Behaviour::scene() const {
  return object_->scene();
}

ObjectId Behaviour::id() const {
  return object_->id();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  return scene().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle routine) {
  scene().routines().Stop(routine);
}

void Behaviour::StopAllRoutines() {
  scene().routines().StopAll(*this);
}

void Behaviour::Repeat(std::function<void()> call, float first, float interval) {
  scene().routines().Start(*this, RepeatRoutine(std::move(call), first, interval), true);
}

void Behaviour::CancelRepeats() {
  scene().routines().StopAll(*this, true);
}

}  // namespace holdline
