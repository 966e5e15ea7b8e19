// GameController's reporting operations. This first version reports nothing; the game-services
// subsystem completes it.
#include "game/GameController.h"

namespace holdline {

void GameController::SignIn() {}

void GameController::SignOut() {}

void GameController::ReportScore(int /*finalScore*/) {}

void GameController::UnlockingWinAchievements() {}

void GameController::UnlockAchievement(const std::string& /*achievement*/) {}

void GameController::CheckAllTopAchievement(TowerController& /*tower*/) {}

void GameController::ClickHighScore() {}

void GameController::ClickAchievements() {}

}  // namespace holdline
