// Where the player's profile lives on this device.
#pragma once

#include <string>

namespace holdline {

// The platform's per-user data folder for the game (created if missing), ending in a separator;
// empty, with `why` set, when there is none or it cannot be made (no home, a read-only one).
std::string UserDataFolder(std::string& why);

}  // namespace holdline
