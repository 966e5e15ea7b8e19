// Where the player's profile lives on this device.
#pragma once

#include <functional>
#include <string>

namespace holdline {

// The platform's per-user data folder for the game (created if missing), ending in a separator;
// empty, with `why` set, when there is none or it cannot be made (no home, a read-only one). In
// the browser it is the page's folder on IndexedDB, which the page has loaded before the game
// starts; empty when the browser refuses the page its storage.
std::string UserDataFolder(std::string& why);

// What writes the folder through to lasting storage once a change to it is complete, for the
// profile to call after each commit (see Database::SetCommitListener); null where the folder is
// the device's own disk already.
std::function<void()> UserDataWriteThrough();

}  // namespace holdline
