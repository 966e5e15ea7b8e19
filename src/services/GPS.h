// The game-service constants of this game: every identifier the service issued for it and the
// step totals of its stepped achievements. The values come from the service set-up file
// (data/services.json); the code holds none of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace holdline {

struct GPS {
  struct Achievement {
    std::string id;
    std::string title;  // the name the achievements screen shows
    int stepTotal = 0;  // steps that unlock it; 0 for an achievement unlocked in one go
  };

  // The high-score leaderboard (the controller's LEAD_HIGH_SCORES holds the same value).
  std::string leaderboard_high_scores;
  // Every achievement of the game, in the order of the set-up.
  std::vector<Achievement> achievements;

  // The achievement with this identifier, or null.
  const Achievement* Find(std::string_view id) const;
  // Whether `id` names one of the game's leaderboards.
  bool IsLeaderboard(std::string_view id) const { return !id.empty() && id == leaderboard_high_scores; }
};

}  // namespace holdline
