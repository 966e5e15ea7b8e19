// Runs the timed routines of a scene. Engine-internal: behaviours use Behaviour::StartRoutine.
//
// Each routine lives in a slot with a generation (its handle). A routine waits on exactly one of:
// a deadline in scaled time units, the next frame, the next physics tick, or another routine's end.
// Deadlines chain: a wait that follows a wait due at T is due at T + d, and the due waits of a
// frame resume in (deadline, order the waits were made), again in the same frame if the next
// deadline is due.
// A stop requested while the routine itself runs takes effect when it next suspends.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

#include "platform/Routine.h"
#include "platform/SlotPool.h"

namespace holdline {

class Behaviour;
class GameTime;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const GameTime& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(const Behaviour& owner, Routine routine, bool timer = false);
  void Stop(RoutineHandle handle);
  // Stops every routine of the owner; only its timers when `timersOnly`.
  void StopAll(const Behaviour& owner, bool timersOnly = false);
  bool Running(RoutineHandle handle) const;
  size_t Count() const { return live_; }

  // Phases of the frame.
  void RunPhysicsTick(uint64_t tick);
  void RunFrame(uint64_t frame);

  // Called by the awaitables.
  void WaitFor(uint32_t slot, float seconds);
  void WaitFrame(uint32_t slot);
  void WaitPhysicsTick(uint32_t slot);
  bool WaitRoutine(uint32_t slot, RoutineHandle other);

 private:
  enum class Wake { kNone, kDeadline, kFrame, kTick, kRoutine };
  struct Slot {
    Routine::Handle coroutine;
    const Behaviour* owner = nullptr;
    bool running = false;
    bool stopRequested = false;
    bool timer = false;
    Wake wake = Wake::kNone;
    bool resumedByDeadline = false;
    int64_t deadline = 0;
    uint64_t awaitedAt = 0;         // frame or tick number at which nextFrame / nextPhysicsTick was awaited
    std::vector<uint32_t> waiters;  // slots waiting for this routine to end
  };
  // A routine waiting on a deadline. Waits on one deadline form a group in the order they were
  // made, the tie-break of equal deadlines.
  struct Waiting {
    uint32_t slot;
    uint32_t generation;
  };

  void Resume(uint32_t slot, bool byDeadline);
  void Finish(uint32_t slot);
  void ResumeList(std::vector<std::pair<uint32_t, uint32_t>>& list, uint64_t now, bool frameList);

  const GameTime& time_;
  SlotPool<Slot> slots_;  // starting a routine inside another never moves a slot
  // The deadline waits by deadline. Many routines share one (every tower aims on the same beat),
  // so a frame takes whole groups off the front rather than sifting each wait through a heap.
  using Groups = std::map<int64_t, std::vector<Waiting>>;
  Groups due_;
  std::vector<Groups::node_type> spareGroups_;  // run groups, kept with their storage for new deadlines
  std::vector<std::pair<uint32_t, uint32_t>> frameWaiters_;  // (slot, generation)
  std::vector<std::pair<uint32_t, uint32_t>> tickWaiters_;
  std::vector<std::pair<uint32_t, uint32_t>> endedWaiters_;  // woken by a stopped routine, next frame
  size_t live_ = 0;
  // The live routines of each owner, so stopping an object's routines does not read every slot.
  std::unordered_map<const Behaviour*, std::vector<uint32_t>> byOwner_;
};

}  // namespace holdline
