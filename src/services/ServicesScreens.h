// The in-game leaderboard and achievements screens: two panels of the scene that a back end
// without screens of its own fills and shows. The behaviour links itself to the scene's
// game-services client at its first activation and unlinks when it goes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/GameServices.h"
#include "platform/Ref.h"

namespace holdline {

class ServicesScreens : public BehaviourOf<ServicesScreens>, public GameServicesScreens {
 public:
  ObjectRef leaderboard;                   // the leaderboard panel
  ObjectRef leaderboardTitle;              // its title text
  std::vector<ObjectRef> scoreRows;        // UI texts, one per listed score, best first
  ObjectRef achievements;                  // the achievements panel
  std::vector<ObjectRef> achievementRows;  // UI texts, one per achievement

  // How each achievement is earned, by identifier: the second line of its row.
  std::map<std::string, std::string> howEarned;
  // The achievement counted by tower kinds at their top level, and those kinds (towerName, the
  // key of each kind's flag in the settings store): its row says how many are there.
  std::string topForAll;
  std::vector<std::string> towerKinds;
  // How many scores the builder gives the leaderboard panel rows for.
  static constexpr size_t kLeaderboardRows = 10;

  ServicesScreens() = default;
  ServicesScreens(const ServicesScreens& other);
  ~ServicesScreens() override;

  void OnStart() override;
  void OnDestroy() override;

  // Sets the title, fills the score rows with the best scores (rows beyond the list stay empty; the
  // first says so when there is no score) and shows the leaderboard panel.
  void ShowLeaderboard(const std::string& title, const std::vector<ScoreEntry>& best) override;
  // Fills one row per achievement (its state, then how it is earned and how far it is) and shows
  // the achievements panel.
  void ShowAchievements(const std::vector<AchievementEntry>& all) override;
  // A toast over the map: "Achievement unlocked: <title>".
  void ShowUnlocked(const std::string& title) override;
  bool LeaderboardOpen() const override;
  void CloseLeaderboard();
  void CloseAchievements();

  // "1.  4200  hard  2025-03-14": rank (the entry's own when it has one), score, difficulty and
  // the UTC date, then the player's name when there is one.
  static std::string ScoreRow(size_t rank, const ScoreEntry& entry);
  // "Hard work: unlocked", "1000 points: 350 / 1000".
  static std::string AchievementRow(const AchievementEntry& entry);

 private:
  // The row's second line: how it is earned, with the tower kinds' count for topForAll.
  std::string HowEarned(const AchievementEntry& entry);
  void Unlink();

  GameServices* linked_ = nullptr;  // the client this behaviour is linked to; never copied
};

}  // namespace holdline
