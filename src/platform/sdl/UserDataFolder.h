// Where the player's profile lives on this device.
#pragma once

#include <string>

namespace holdline {

// The platform's per-user data folder for the game (created if missing), ending in a separator;
// empty when the platform has none.
std::string UserDataFolder();

}  // namespace holdline
