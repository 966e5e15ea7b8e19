// Builds the screens of the game services.
#pragma once

#include <cstddef>

namespace holdline {

class UiMaker;

// The leaderboard and achievements screens (`achievements` rows) with their CloseLeaderboard and
// CloseAchievements controls, hidden; the client fills and shows them through the
// ServicesScreens this adds to the game controller's object.
void BuildServicesPanels(const UiMaker& ui, size_t achievements);

}  // namespace holdline
