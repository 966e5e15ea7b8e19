// A directory removed, with everything in it, if SIGTERM or SIGINT ends the process while this
// object lives: a temporary profile is not left behind by a process that is asked to stop.
//
// The removal runs in the signal handler itself, with only async-signal-safe calls, so it happens
// wherever the process is: in the middle of a frame or blocked reading its next command. The
// process then ends by the same signal, as it would have without the handler. A handler is
// installed only where the signal's action is the default one (an ignored signal stays ignored).
// A child made by fork() does not remove its parent's directories.
#pragma once

#include <string>

namespace holdline {

class SignalCleanup {
 public:
  // Registers `path` (an absolute path). At most kSlots directories are registered at once; past
  // that, a directory is simply not removed on a signal.
  explicit SignalCleanup(const std::string& path);
  ~SignalCleanup();
  SignalCleanup(const SignalCleanup&) = delete;
  SignalCleanup& operator=(const SignalCleanup&) = delete;

  static constexpr int kSlots = 32;

 private:
  [[maybe_unused]] int slot_ = -1;  // unused in the browser build, which has no signals
};

}  // namespace holdline
