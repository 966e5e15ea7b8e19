// A player's display name: what the leaderboard shows, chosen by the player.
#pragma once

#include <string>
#include <string_view>

namespace holdline {

// The most characters (code points) a name may have; the fewest is 1.
inline constexpr int kMaxPlayerName = 24;

// Empty when `name` may be shown, else why not. A name is valid UTF-8 of 1 to kMaxPlayerName
// characters: ASCII letters and digits, the space and . _ - ', and the letters of other scripts
// (code points from U+00C0 up, less the combining marks, the punctuation and invisible-format
// block, the private-use areas and the specials). No space at either end, none twice in a row.
// So a name can neither carry markup nor hide itself or fake another row of the board.
std::string PlayerNameProblem(std::string_view name);

}  // namespace holdline
