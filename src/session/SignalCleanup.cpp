// The registered paths live in a fixed table of this file, since a signal handler can reach
// nothing else: a slot is claimed, filled, then published, and the handler reads only published
// slots that this very process filled. The removal lists a directory with getdents64 (a bare
// system call; opendir may allocate) and removes its entries with unlinkat, a few levels deep.
#include "session/SignalCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace holdline {

#if defined(__EMSCRIPTEN__)

// The browser build's files live in the memory of the process (or the page's storage), which no
// signal outlives: there is nothing to remove.
SignalCleanup::SignalCleanup(const std::string&) {}
SignalCleanup::~SignalCleanup() = default;

#else

namespace {

enum SlotState : int { kFree, kFilling, kReady };

struct Slot {
  std::atomic<int> state{kFree};
  pid_t owner = 0;
  char path[PATH_MAX] = {};
};

Slot slots[SignalCleanup::kSlots];

// The temporary profile is a folder with a folder or two inside; deeper ones are not followed.
constexpr int kMaxDepth = 4;

bool IsDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Removes `name` in the directory `at` and, when it is a directory, everything in it. Links are
// removed, never followed.
void RemoveTree(int at, const char* name, int depth) {
  if (unlinkat(at, name, 0) == 0 || (errno != EISDIR && errno != EPERM) || depth > kMaxDepth) return;
  const int dir = openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return;
  // Removing entries while listing may make the listing skip some: a second pass finds them.
  for (int pass = 0; pass < 3; ++pass) {
    alignas(dirent64) char buffer[4096];
    for (ssize_t got; (got = getdents64(dir, buffer, sizeof buffer)) > 0;) {
      for (ssize_t offset = 0; offset < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + offset);
        offset += entry->d_reclen;
        if (!IsDotOrDotDot(entry->d_name)) RemoveTree(dir, entry->d_name, depth + 1);
      }
    }
    if (unlinkat(at, name, AT_REMOVEDIR) == 0 || errno != ENOTEMPTY) break;
    lseek(dir, 0, SEEK_SET);
  }
  close(dir);
}

void OnSignal(int sig) {
  const pid_t self = getpid();
  for (Slot& slot : slots)
    if (slot.state.load(std::memory_order_acquire) == kReady && slot.owner == self)
      RemoveTree(AT_FDCWD, slot.path, 0);
  // Ends the process as the signal would have: its parent sees it killed by that signal.
  signal(sig, SIG_DFL);
  raise(sig);
}

void InstallHandlers() {
  for (int sig : {SIGTERM, SIGINT}) {
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
    struct sigaction handler {};
    handler.sa_handler = OnSignal;
    // The other one waits: a second removal under way in the same handler would gain nothing.
    sigemptyset(&handler.sa_mask);
    sigaddset(&handler.sa_mask, SIGTERM);
    sigaddset(&handler.sa_mask, SIGINT);
    sigaction(sig, &handler, nullptr);
  }
}

}  // namespace

SignalCleanup::SignalCleanup(const std::string& path) {
  static std::once_flag installed;
  std::call_once(installed, InstallHandlers);
  if (path.empty() || path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    slots[i].owner = getpid();
    path.copy(slots[i].path, path.size());
    slots[i].path[path.size()] = '\0';
    slots[i].state.store(kReady, std::memory_order_release);
    slot_ = i;
    return;
  }
}

SignalCleanup::~SignalCleanup() {
  if (slot_ >= 0) slots[slot_].state.store(kFree, std::memory_order_release);
}

#endif

}  // namespace holdline
