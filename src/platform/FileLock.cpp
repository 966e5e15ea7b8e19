// flock() rather than fcntl() locks: an fcntl lock belongs to the process and goes when any of its
// descriptors of the file closes, which SQLite or a second handle in the same process would do
// behind our back. An flock lock belongs to this one open file.
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace holdline {
namespace {

// The process id the holder wrote, or empty when it cannot be read.
std::string HolderOf(int fd) {
  char text[32] = {};
  const ssize_t got = pread(fd, text, sizeof text - 1, 0);
  if (got <= 0) return {};
  std::string pid(text, static_cast<size_t>(got));
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

std::unique_ptr<FileLock> FileLock::Take(const std::string& path, Outcome& outcome, std::string& detail) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    outcome = Outcome::kFailed;
    detail = "cannot open " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int why = errno;
    outcome = why == EWOULDBLOCK ? Outcome::kHeld : Outcome::kFailed;
    detail = outcome == Outcome::kHeld ? HolderOf(fd) : "cannot lock " + path + ": " + std::strerror(why);
    close(fd);
    return nullptr;
  }
  // Only for the message another process gives: a lock whose id cannot be written still locks.
  const std::string pid = std::to_string(getpid()) + "\n";
  [[maybe_unused]] const bool written =
      ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
  outcome = Outcome::kTaken;
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

FileLock::~FileLock() {
  close(fd_);
}

}  // namespace holdline
