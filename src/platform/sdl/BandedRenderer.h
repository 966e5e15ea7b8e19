// A few threads of the software canvas's own that share out the bands of a frame. The calling
// thread takes bands too and returns once every band is drawn, so the frame is whole when it is
// presented. Bands are taken from a shared counter: the rows of the HUD are cheap, the field's
// dear, and a fixed share each would leave threads waiting on the slowest.
//
// The threads start at the first frame that has more than one band and are joined when the
// renderer goes. The browser build has no threads: there every band is drawn on the caller.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace holdline {

class BandedRenderer {
 public:
  // Draws band `band` with the scratch state of worker `worker` (below Workers()); no two calls
  // at once share a worker.
  using BandWork = std::function<void(int band, int worker)>;

  // `workers` counts the caller; 0 takes the cores this process may use, capped (the drawing
  // is bound by memory traffic, which a few threads already fill).
  explicit BandedRenderer(int workers = 0);
  ~BandedRenderer();
  BandedRenderer(const BandedRenderer&) = delete;
  BandedRenderer& operator=(const BandedRenderer&) = delete;

  int Workers() const { return workers_; }
  // Calls `work` once for each band of [0, bands) and returns when all are done. An exception
  // thrown by a band is thrown here, after the other bands are done.
  void Run(int bands, const BandWork& work);

  // The workers a renderer made with 0 has on this machine.
  static int DefaultWorkers();

 private:
  void Start();
  void Serve(int worker);
  void TakeBands(int worker);

  int workers_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  // The frame under way, set under the mutex before its generation is raised.
  const BandWork* work_ = nullptr;
  int bands_ = 0;
  std::atomic<int> next_{0};
  std::atomic<int> busy_{0};  // threads not yet through the frame's bands
  uint64_t generation_ = 0;
  bool stop_ = false;
  std::exception_ptr failure_;
};

}  // namespace holdline
