// A lock held on a file for as long as this process keeps the object: another process that asks
// for the same file is refused at once. The kernel lets go when the process ends in any way, even
// by SIGKILL, so a lock is never left behind.
#pragma once

#include <memory>
#include <string>

namespace holdline {

class FileLock {
 public:
  enum class Outcome { kTaken, kHeld, kFailed };

  // Takes the lock on `path`, making the file if needed, and writes this process's id into it.
  // kHeld: another process holds it, and `detail` is its id (empty when unknown); kFailed: the
  // file cannot be made or locked, and `detail` says why. Only kTaken returns a lock.
  static std::unique_ptr<FileLock> Take(const std::string& path, Outcome& outcome, std::string& detail);

  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace holdline
