// GameController's reporting operations: what goes to the game-services client and when. Nothing
// the game does waits for an answer; the answers only write log lines. Without a client the calls
// are skipped and the game's own lines are still written.
//
// The answer callbacks keep a pointer to the scene's log: answers are delivered by the scene's
// frame (Scene::RunFrame pumps the client), so the log is there whenever one runs.
#include "game/GameController.h"

#include "platform/GameServices.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SettingsStore.h"
#include "towers/TowerController.h"

namespace holdline {
namespace {

// A callback that writes `line` when the call succeeded and nothing when it failed.
std::function<void(bool)> LogOnSuccess(Log& log, std::string line) {
  return [log = &log, line = std::move(line)](bool success) {
    if (success) log->Write(line);
  };
}

}  // namespace

void GameController::SignIn() {
  GameServices* services = scene().services();
  if (!services) return;
  services->Activate();
  services->SetDebugLog(true);
  services->Authenticate([log = &scene().log()](bool success) {
    log->Write(success ? "Authenticate удачно" : "Authenticate неудачно");
  });
}

void GameController::SignOut() {
  if (GameServices* services = scene().services()) services->SignOut();
}

void GameController::ReportScore(int finalScore) {
  GameServices* services = scene().services();
  Log& log = scene().log();
  if (services)
    services->ReportScore(finalScore, LEAD_HIGH_SCORES, difficultyLevel, WaveReached(),
                          LogOnSuccess(log, "Результат удачно добавлен в таблицу лидеров"));
  for (const std::string& achievement : pointAchievements) {
    log.Write("Отправляем прогресс для " + achievement);
    if (services)
      services->IncrementAchievement(achievement, finalScore,
                                     LogOnSuccess(log, "Прогресс " + achievement + " обновлен"));
  }
}

void GameController::UnlockingWinAchievements() {
  switch (difficultyLevel) {
    case 2:
      UnlockAchievement(ACH_HARD_WORK);
      break;
    case 1:
      UnlockAchievement(ACH_THE_CHAMPIONS_LEAP);
      break;
    case 0:
      UnlockAchievement(ACH_EASY_WALK);
      break;
    default:
      break;
  }
  if (currentLives == startLives) UnlockAchievement(ACH_FLAWLESS_VICTORY);
}

void GameController::UnlockAchievement(const std::string& achievement) {
  if (GameServices* services = scene().services())
    services->ReportProgress(achievement, 100.0,
                             LogOnSuccess(scene().log(), "Открыто достижение " + achievement));
}

void GameController::CheckAllTopAchievement(TowerController& tower) {
  SettingsStore& settings = scene().settings();
  GameServices* services = scene().services();
  Log& log = scene().log();
  const int types = static_cast<int>(typesOfTowers.size());
  if (settings.GetInt(tower.towerName, 0) == 0) {
    settings.SetInt(tower.towerName, 1);
    log.Write(tower.towerName + " получила топ уровень первый раз!");
    // Without tower types there is no share to count (and nothing to divide by).
    if (services && types > 0)
      services->IncrementAchievement(ACH_TOP_FOR_ALL, ACH_TOP_FOR_ALL_STEPS / types + 1,
                                     LogOnSuccess(log, "Прогресс ACH_TOP_FOR_ALL обновлен"));
  }
  // A type counts once, whatever number an edited profile holds under its name.
  int flagged = 0;
  for (const Ref<TowerController>& type : typesOfTowers)
    if (const TowerController* t = type.Get(); t && settings.GetInt(t->towerName, 0) != 0) ++flagged;
  if (types == 0 || flagged != types) return;
  if (services)
    services->IncrementAchievement(ACH_TOP_FOR_ALL, ACH_TOP_FOR_ALL_STEPS,
                                   LogOnSuccess(log, "Прогресс ACH_TOP_FOR_ALL обновлен максимально"));
  log.Write("Все башни достигали топ-уровня");
}

void GameController::ClickHighScore() {
  if (GameServices* services = scene().services()) services->ShowLeaderboard(LEAD_HIGH_SCORES);
  scene().log().Write("Click High Score Btn");
}

void GameController::ClickAchievements() {
  if (GameServices* services = scene().services()) services->ShowAchievements();
  scene().log().Write("Click Achievements Btn");
}

}  // namespace holdline
