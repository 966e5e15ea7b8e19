#include "platform/sdl/BandedRenderer.h"

#include <algorithm>
#include <utility>

#if defined(__linux__)
#include <sched.h>
#endif

namespace holdline {
namespace {

// Without thread support (the browser build) every band is drawn on the caller.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

constexpr int kMaxWorkers = 4;
constexpr int kSpins = 2000;

}  // namespace

int BandedRenderer::DefaultWorkers() {
  if (!kThreads) return 1;
  int cores = static_cast<int>(std::thread::hardware_concurrency());
#if defined(__linux__)
  // The cores this process may run on (taskset, a container's share), not all the machine's:
  // more threads than those only take turns on them.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) cores = CPU_COUNT(&allowed);
#endif
  return std::clamp(cores, 1, kMaxWorkers);
}

BandedRenderer::BandedRenderer(int workers)
    : workers_(kThreads ? (workers > 0 ? workers : DefaultWorkers()) : 1) {}

BandedRenderer::~BandedRenderer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void BandedRenderer::Start() {
  if constexpr (kThreads) {
    // A machine that gives fewer threads than asked draws with those it gave.
    try {
      threads_.reserve(static_cast<size_t>(workers_ - 1));
      for (int w = 1; w < workers_; ++w) threads_.emplace_back([this, w] { Serve(w); });
    } catch (const std::exception&) {
    }
    workers_ = static_cast<int>(threads_.size()) + 1;
  }
}

void BandedRenderer::Run(int bands, const BandWork& work) {
  if (bands <= 0) return;
  if (workers_ > 1 && bands > 1 && threads_.empty()) Start();
  if (workers_ <= 1 || bands == 1) {
    for (int b = 0; b < bands; ++b) work(b, 0);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    work_ = &work;
    bands_ = bands;
    next_.store(0, std::memory_order_relaxed);
    busy_.store(static_cast<int>(threads_.size()), std::memory_order_relaxed);
    failure_ = nullptr;
    ++generation_;
  }
  wake_.notify_all();
  TakeBands(0);
  // The last bands end about when the caller's do: a short wait awake keeps the caller on its
  // core (and the composing's data in its cache) rather than sleeping and being moved.
  for (int spin = 0; spin < kSpins && busy_.load(std::memory_order_acquire) != 0; ++spin)
    std::this_thread::yield();
  std::exception_ptr failure;
  {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return busy_.load(std::memory_order_acquire) == 0; });
    work_ = nullptr;
    failure = std::exchange(failure_, nullptr);
  }
  if (failure) std::rethrow_exception(failure);
}

void BandedRenderer::Serve(int worker) {
  uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
    }
    TakeBands(worker);
    {
      std::lock_guard lock(mutex_);
      if (busy_.fetch_sub(1, std::memory_order_acq_rel) == 1) done_.notify_one();
    }
  }
}

void BandedRenderer::TakeBands(int worker) {
  for (int band = next_.fetch_add(1, std::memory_order_relaxed); band < bands_;
       band = next_.fetch_add(1, std::memory_order_relaxed)) {
    // Nothing may leave a thread of ours: the first failure goes to the caller.
    try {
      (*work_)(band, worker);
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
    }
  }
}

}  // namespace holdline
