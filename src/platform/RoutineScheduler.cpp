/*
 * Drives coroutines that live in slots. An awaitable reaches the scheduler through the coroutine's
 * promise and records in the slot what will wake it; a (slot, generation) pair then goes on the
 * list for that kind of wait. RunPhysicsTick and RunFrame later walk those lists and resume the
 * entries whose generation and wake kind still match, so a stopped routine needs no search through
 * the lists. Coroutine code runs from Resume alone, and Finish releases the slot before it wakes
 * the routines that waited on it.
 */
#include "platform/RoutineScheduler.h"

#include <algorithm>

#include <cassert>

#include "platform/GameTime.h"

namespace holdline {

void WaitSeconds::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitFor(h.promise().slot, seconds);
}
void WaitNextFrame::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitFrame(h.promise().slot);
}
void WaitNextPhysicsTick::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WaitPhysicsTick(h.promise().slot);
}
// Returning false makes the coroutine go on at once, which is how a wait on an ended routine costs
// no frame.
bool WaitRoutineEnded::await_suspend(Routine::Handle h) const {
  return h.promise().scheduler->WaitRoutine(h.promise().slot, routine);
}

// Destroys the frames directly rather than through Finish, so no waiting routine is resumed while
// the scheduler goes away.
RoutineScheduler::~RoutineScheduler() {
  for (uint32_t i = 0; i < slots_.size(); ++i)
    if (slots_.Live(i)) slots_[i].coroutine.destroy();
}

// The promise must know its scheduler and slot before Resume, since the first co_await reads both.
// The handle is also made beforehand: a routine that ends without waiting gives its slot back
// inside Resume, and the caller then gets a handle that is no longer running.
RoutineHandle RoutineScheduler::Start(const Behaviour& owner, Routine routine, bool timer) {
  Routine::Handle h = routine.Release();
  assert(h && "a routine can be started once");
  const uint32_t index = slots_.Acquire();
  Slot& s = slots_[index];
  s.coroutine = h;
  s.owner = &owner;
  s.timer = timer;
  byOwner_[&owner].push_back(index);
  h.promise().scheduler = this;
  h.promise().slot = index;
  ++live_;
  const RoutineHandle handle{index, slots_.Generation(index)};
  Resume(index, false);
  return handle;
}

bool RoutineScheduler::Running(RoutineHandle handle) const {
  return slots_.Find(handle.index, handle.generation) != nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!Running(handle)) return;
  Slot& s = slots_[handle.index];
  // A coroutine must not be destroyed while it executes, so a stop from inside its own run only
  // leaves a flag, which Resume acts on once the coroutine suspends.
  if (s.running) {
    s.stopRequested = true;
  } else {
    Finish(handle.index);
  }
}

void RoutineScheduler::StopAll(const Behaviour& owner, bool timersOnly) {
  const auto it = byOwner_.find(&owner);
  if (it == byOwner_.end()) return;
  // In slot order, as a walk over every slot would stop them; a stop may change the list.
  std::vector<uint32_t> mine = it->second;
  std::sort(mine.begin(), mine.end());
  for (uint32_t i : mine) {
    const Slot& s = slots_[i];
    // Owner and liveness are checked again for each slot, because the list was copied before the
    // first stop.
    if (slots_.Live(i) && s.owner == &owner && (!timersOnly || s.timer)) Stop({i, slots_.Generation(i)});
  }
}

void RoutineScheduler::Resume(uint32_t index, bool byDeadline) {
  Slot& s = slots_[index];
  // Cleared before the coroutine runs, so an old list entry cannot wake it again; the next
  // co_await sets the new kind.
  s.wake = Wake::kNone;
  s.resumedByDeadline = byDeadline;
  s.running = true;
  s.coroutine.resume();
  s.running = false;
  if (s.coroutine.done() || s.stopRequested) Finish(index);
}

void RoutineScheduler::Finish(uint32_t index) {
  Slot& s = slots_[index];
  // Has to be read before destroy(), after which the handle may not be asked anything.
  const bool completed = s.coroutine.done() && !s.stopRequested;
  s.coroutine.destroy();
  std::vector<uint32_t> waiters;
  waiters.swap(s.waiters);
  if (const auto it = byOwner_.find(s.owner); it != byOwner_.end()) {
    std::erase(it->second, index);
    if (it->second.empty()) byOwner_.erase(it);
  }
  slots_.Release(index);
  --live_;
  // The list is flat, slot then generation, hence the step of two.
  for (size_t i = 0; i + 1 < waiters.size(); i += 2) {
    const uint32_t w = waiters[i];
    const uint32_t gen = waiters[i + 1];
    const Slot* waiter = slots_.Find(w, gen);
    if (!waiter || waiter->wake != Wake::kRoutine) continue;
    // A routine that ran to its end wakes its waiters now; one that was stopped wakes them in
    // the next frame's routine phase, so stopping never runs other code inside the caller.
    if (completed) {
      Resume(w, false);
    } else {
      endedWaiters_.emplace_back(w, gen);
    }
  }
}

void RoutineScheduler::WaitFor(uint32_t index, float seconds) {
  const int64_t d = GameTime::ToUnits(seconds);
  // A wait that comes to no units would be due at its own base time, so it becomes a wait for the
  // next frame.
  if (d <= 0) {
    WaitFrame(index);
    return;
  }
  Slot& s = slots_[index];
  // Chained waits do not pick up frame lateness: a routine due at 100 but resumed at 107 that
  // waits 50 more is due at 150, not 157. After any other kind of wake the count starts from now.
  const int64_t base = s.resumedByDeadline ? s.deadline : time_.NowUnits();
  s.deadline = base + d;
  s.wake = Wake::kDeadline;
  auto group = due_.find(s.deadline);
  if (group == due_.end()) {
    if (spareGroups_.empty()) {
      group = due_.try_emplace(s.deadline).first;
    } else {
      // Renaming the key of a used map node saves allocating one; its vector was emptied by
      // RunFrame but still has its storage.
      Groups::node_type spare = std::move(spareGroups_.back());
      spareGroups_.pop_back();
      spare.key() = s.deadline;
      group = due_.insert(std::move(spare)).position;
    }
  }
  group->second.push_back({index, slots_.Generation(index)});
}

void RoutineScheduler::WaitFrame(uint32_t index) {
  Slot& s = slots_[index];
  s.wake = Wake::kFrame;
  s.awaitedAt = time_.FrameCount();
  frameWaiters_.emplace_back(index, slots_.Generation(index));
}

void RoutineScheduler::WaitPhysicsTick(uint32_t index) {
  Slot& s = slots_[index];
  s.wake = Wake::kTick;
  s.awaitedAt = time_.PhysicsTickCount();
  tickWaiters_.emplace_back(index, slots_.Generation(index));
}

bool RoutineScheduler::WaitRoutine(uint32_t index, RoutineHandle other) {
  // A routine waiting for itself would never be woken, so that case goes on at once, like an ended
  // one.
  if (!Running(other) || other.index == index) return false;
  Slot& s = slots_[index];
  s.wake = Wake::kRoutine;
  slots_[other.index].waiters.push_back(index);
  slots_[other.index].waiters.push_back(slots_.Generation(index));
  return true;
}

void RoutineScheduler::ResumeList(std::vector<std::pair<uint32_t, uint32_t>>& list, uint64_t now,
                                  bool frameList) {
  // The list is emptied first, so waits made by the resumed routines collect in it without
  // disturbing this loop.
  std::vector<std::pair<uint32_t, uint32_t>> pending;
  pending.swap(list);
  std::vector<std::pair<uint32_t, uint32_t>> kept;
  const Wake wake = frameList ? Wake::kFrame : Wake::kTick;
  for (auto [index, gen] : pending) {
    const Slot* s = slots_.Find(index, gen);
    if (!s || s->wake != wake) continue;
    // A wait made in frame 7 before this phase has awaitedAt 7 and is kept; RunFrame(8) resumes
    // it.
    if (s->awaitedAt < now) {
      Resume(index, false);
    } else {
      kept.emplace_back(index, gen);
    }
  }
  // Waits registered while resuming come after the older ones.
  kept.insert(kept.end(), list.begin(), list.end());
  list.swap(kept);
}

void RoutineScheduler::RunPhysicsTick(uint64_t tick) {
  ResumeList(tickWaiters_, tick, false);
}

void RoutineScheduler::RunFrame(uint64_t frame) {
  // Swapped out, so waiters of a routine stopped during this phase stay until the next frame.
  std::vector<std::pair<uint32_t, uint32_t>> ended;
  ended.swap(endedWaiters_);
  for (auto [index, gen] : ended) {
    const Slot* s = slots_.Find(index, gen);
    if (s && s->wake == Wake::kRoutine) Resume(index, false);
  }
  ResumeList(frameWaiters_, frame, true);
  const int64_t now = time_.NowUnits();
  // A resumed routine's next deadline lies past the one it woke at, so it never joins the group
  // being run; it may still be due in this frame, in a later group.
  while (!due_.empty() && due_.begin()->first <= now) {
    // Out of the map before it runs: the routines resumed may add groups.
    Groups::node_type node = due_.extract(due_.begin());
    std::vector<Waiting>& group = node.mapped();
    constexpr size_t kAhead = 2;
    for (size_t i = 0; i < group.size(); ++i) {
      if (i + kAhead < group.size()) {
        const Waiting& next = group[i + kAhead];
        // The lookup comes first because an ended routine has no frame to fetch; the prefetches
        // themselves are hints and change no result.
        if (const Slot* n = slots_.Find(next.slot, next.generation)) {
          __builtin_prefetch(n->coroutine.address());
          __builtin_prefetch(n->owner);
        }
      }
      const Waiting& w = group[i];
      const Slot* s = slots_.Find(w.slot, w.generation);
      if (s && s->wake == Wake::kDeadline) Resume(w.slot, true);
    }
    group.clear();
    spareGroups_.push_back(std::move(node));
  }
}

}  // namespace holdline
