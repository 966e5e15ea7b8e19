/*
 * Judges a path by its text alone, without touching the disk.
 */
#include "platform/FilePath.h"

namespace holdline {

std::string FilePathProblem(std::string_view path) {
  if (path.empty()) return "no file name given";
  // Counted from 1, so a leading NUL is byte 1.
  if (const size_t nul = path.find('\0'); nul != std::string_view::npos)
    return "the path holds a NUL byte (byte " + std::to_string(nul + 1) + "), which no file name can";
  return {};
}

}  // namespace holdline
