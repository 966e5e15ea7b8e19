// The exit statuses that every command of `holdline` shares.
#pragma once

namespace holdline {

// Exit status for a level file (or a command line, or a replay) that is refused.
inline constexpr int kExitBadInput = 2;
// Exit status when standard output cannot be written any more (its reader has gone).
inline constexpr int kExitOutputLost = 3;

}  // namespace holdline
