// File paths that come from outside (the command line, a protocol line).
#pragma once

#include <string>
#include <string_view>

namespace holdline {

// What makes `path` unusable as the name of a file, or "" when nothing does. The system reads a
// path up to its first NUL byte, so a path holding one would name another file: it is refused.
std::string FilePathProblem(std::string_view path);

}  // namespace holdline
