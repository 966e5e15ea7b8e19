/*
 * Makes a uniquely named directory and ties its removal to the life of the returned object.
 */
#include "session/TempDir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace holdline {

std::unique_ptr<TempDir> TempDir::Make(const std::string& prefix, std::string& error) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) {
    error = "no temporary folder: " + ec.message();
    return nullptr;
  }
  const std::string pattern = (base / (prefix + "XXXXXX")).string();
  // mkdtemp overwrites the six X's in place, so it needs a writable, NUL-terminated copy;
  // afterwards this buffer holds the real path.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!mkdtemp(name.data())) {
    error = "cannot make a directory like " + pattern + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<TempDir>(new TempDir(name.data()));
}

// The members outlive this body, so cleanup_ is released only after the removal has run.
TempDir::~TempDir() {
  std::error_code ec;  // a directory that cannot be removed is left behind, never an exception
  std::filesystem::remove_all(path_, ec);
}

}  // namespace holdline
