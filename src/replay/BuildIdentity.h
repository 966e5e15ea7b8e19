// What a recorded game is bound to: the build that played it. A replay re-simulates faithfully
// only in the build that made it (another compiler, C library or source revision may round a
// float differently), so recordings carry this and re-simulation refuses a mismatch.
#pragma once

#include <string>
#include <string_view>

namespace holdline {

struct BuildIdentity {
  std::string version;  // the release, as --version shows it
  std::string build;    // 16 hex digits over the version, compiler, C library and source revision

  bool operator==(const BuildIdentity&) const = default;
  // "holdline 0.1.0 (build 0123456789abcdef)".
  std::string Describe() const;
};

// The identity of the running build, released as `version`. The source revision counts when the
// build defines HOLDLINE_SOURCE_REVISION (e.g. `git describe --always --dirty` at configure time).
BuildIdentity CurrentBuild(std::string_view version);

}  // namespace holdline
