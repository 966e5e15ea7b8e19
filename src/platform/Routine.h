// Timed routines: C++20 coroutines run by the scene's scheduler on scaled game time.
//
//   Routine Blink(int times) {
//     for (int i = 0; i < times; ++i) {
//       Flip();
//       co_await Wait(0.2f);
//     }
//   }
//   blinkCor = StartRoutine(Blink(5));
//
// A routine is started on a behaviour, which owns it: it ends with the behaviour's object.
// Starting runs it at once up to its first wait. Waits are measured from deadlines: a wait that
// follows a wait due at T is due at T + d, so 100 waits of 0.01 s take exactly 1 s.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>

#include "platform/StdBackport.h"

namespace holdline {

class RoutineScheduler;

// Weak handle to a started routine. Stopping through a handle whose routine has ended does nothing.
struct RoutineHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  explicit operator bool() const { return generation != 0; }
  friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
 public:
  struct promise_type {
    RoutineScheduler* scheduler = nullptr;
    uint32_t slot = 0;

    Routine get_return_object() { return Routine(CoroutineHandle<promise_type>::from_promise(*this)); }
    SuspendAlways initial_suspend() noexcept { return {}; }
    SuspendAlways final_suspend() noexcept { return {}; }
    void return_void() {}
    // Behaviour code does not throw; an exception escaping a routine is a programming error.
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = CoroutineHandle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine to the scheduler.
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Awaitables. Use them only inside a Routine.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitNextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitNextPhysicsTick {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};
struct WaitRoutineEnded {
  RoutineHandle routine;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Routine::Handle h) const;  // false (no suspension) when it has already ended
  void await_resume() const noexcept {}
};

// Suspends for `seconds` of scaled game time; 0 or less resumes in the next frame.
inline WaitSeconds Wait(float seconds) {
  return {seconds};
}
// Resumes in the first frame after this one (in the frame-routine phase).
inline WaitNextFrame NextFrame() {
  return {};
}
// Resumes at the first physics tick after this one.
inline WaitNextPhysicsTick NextPhysicsTick() {
  return {};
}
// Resumes when the other routine has ended or was stopped (at once if it already has).
inline WaitRoutineEnded RoutineEnded(RoutineHandle routine) {
  return {routine};
}

}  // namespace holdline
