// Writing a whole file so that it is either all there or not changed at all: the bytes go to a
// temporary file beside the target, which is synced and then renamed over it. Every file the
// game writes on a player's behalf (screenshots, replays) goes through here.
#pragma once

#include <string>
#include <string_view>

namespace holdline {

// Writes `bytes` as the file at `path`, replacing one that is there (keeping its permissions; a
// symbolic link keeps pointing at the new file). False, with `error` naming the file and saying
// why, for an empty path, a target that exists and is not a regular file (a directory, a device
// such as /dev/null), a missing directory, or a failed write, sync or rename; the old file is
// then as it was and no temporary file is left behind.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace holdline
