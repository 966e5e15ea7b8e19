// The temporary file is made with O_EXCL under a name of this process's, so two writers never share
// one, and with mode 0666 so the umask applies as it would to a plain new file. A file that was
// there keeps its mode. The directory is synced after the rename so the new name survives a power
// cut; where that sync is not supported the file is whole all the same.
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/FilePath.h"
#include "platform/Format.h"

namespace holdline {
namespace {

namespace fs = std::filesystem;

constexpr int kNameAttempts = 100;

// Writes all of `bytes` to `fd`; false with errno set on failure.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t done = write(fd, bytes.data(), bytes.size());
    if (done < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(done));
  }
  return true;
}

void SyncDirectory(const fs::path& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
  if (path.empty()) {
    error = "no file name given";
    return false;
  }
  auto fail = [&](const std::string& why) {
    error = "cannot write " + Excerpt(path) + ": " + why;
    return false;
  };
  if (std::string problem = FilePathProblem(path); !problem.empty()) return fail(problem);
  std::error_code ec;
  // A link is followed: the file it points at is replaced and the link stays.
  fs::path target = fs::weakly_canonical(fs::path(path), ec);
  if (ec) target = path;
  struct stat old {};
  const bool existed = stat(target.c_str(), &old) == 0;
  if (existed && S_ISDIR(old.st_mode)) {
    error = Excerpt(path) + " is a directory";
    return false;
  }
  // Renaming over a device or a pipe would put a plain file in its place.
  if (existed && !S_ISREG(old.st_mode)) return fail("it is not a regular file");
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  if (!fs::is_directory(dir, ec))
    return fail("there is no directory " + Excerpt(fs::path(path).parent_path().string()));

  std::string temp;
  int fd = -1;
  for (int n = 0; n < kNameAttempts && fd < 0; ++n) {
    temp = (dir / ("." + target.filename().string() + "." + std::to_string(getpid()) + "-" +
                   std::to_string(n) + ".tmp"))
               .string();
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return fail(std::strerror(errno));
  }
  if (fd < 0) return fail("no free name for a temporary file in " + dir.string());

  const auto abandon = [&](int why) {
    if (fd >= 0) close(fd);
    unlink(temp.c_str());
    return fail(std::strerror(why));
  };
  if (existed && fchmod(fd, old.st_mode & 07777) != 0) return abandon(errno);
  if (!WriteAll(fd, bytes) || fsync(fd) != 0) return abandon(errno);
  const int closed = close(fd);
  fd = -1;
  if (closed != 0) return abandon(errno);
  if (rename(temp.c_str(), target.c_str()) != 0) return abandon(errno);
  SyncDirectory(dir);
  return true;
}

}  // namespace holdline
