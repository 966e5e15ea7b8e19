// Builds the screens of the game services.
#pragma once

#include <cstddef>

namespace holdline {

class UiMaker;
struct LevelData;
struct ServicesConfig;

// The leaderboard and achievements screens (`achievements` rows) with their CloseLeaderboard and
// CloseAchievements controls, hidden; the client fills and shows them through the
// ServicesScreens this adds to the game controller's object.
void BuildServicesPanels(const UiMaker& ui, size_t achievements);

// Tells the achievements screen how each achievement is earned, from the identifiers and totals
// of the services set-up and the level's tower kinds.
void DescribeAchievements(const UiMaker& ui, const ServicesConfig& services, const LevelData& level);

}  // namespace holdline
