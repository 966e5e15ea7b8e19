// The course of a game: start-up, the commands, the reset and the fades between menu and game.
#include "game/GameController.h"

#include "camera/CameraDrag.h"
#include "enemies/EnemyController.h"
#include "game/Wave.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {

void GameController::OnCreate() {
  Scene& s = scene();
  s.platform().screenAwake = true;
  ratio = s.camera().screen.y / s.camera().screen.x;
  currentHeight = fixWidth * ratio;
  ortSize = currentHeight * 0.5f;
  s.camera().orthographicSize = ortSize;
  currentMoney = startMoney;
  // The identifiers come from the services configuration, set before the creation step.
  pointAchievements = {ACH_1000, ACH_2500, ACH_5000, ACH_10000};
}

void GameController::OnStart() {
  SignIn();
  armor = normal;
  SetText(difficultyText, "normal");
  SetText(scoreText, IntText(score));
  SetText(moneyText, IntText(currentMoney));
  SetText(livesText, IntText(startLives));
  currentLives = startLives;
  ShowWaveNumber(currentWave);
  LinkGround();
  enemyIcons.assign(waves.size(), ObjectRef{});
  CreateWaveIcons();
}

void GameController::OnFrame() {
  Scene& s = scene();
  if (s.platform().kind != PlatformKind::kAndroid || !s.input().backKey) return;
  if (IsShown(gameOverMenu) || IsShown(winMenu)) return;
  // A pause during a fade would freeze it with the black image over every control, Resume
  // included, and nothing could end the pause any more.
  if (IsShown(menuTransitionImg)) return;
  Pause();
}

void GameController::ClickNewGame() {
  StartRoutine(NewGame());
}

void GameController::Started() {
  SetShown(startButton, false);
  spawnWaveCor = StartRoutine(SpawnWaves());
  tilesMoveCor = StartRoutine(EnemyTilesMove());
  if (GameObject* marker = attackDirection.Get()) scene().Destroy(marker->id());
}

void GameController::Pause() {
  scene().time().SetTimeScale(0.0f);
  SetShown(pauseMenu, true);
}

void GameController::Resume() {
  scene().time().SetTimeScale(1.0f);
  SetShown(pauseMenu, false);
  SetShown(gameOverMenu, false);
  SetShown(winMenu, false);
}

void GameController::ClickRestart() {
  StartRoutine(Restart());
}

void GameController::ClickMainMenu() {
  StartRoutine(GoToMainMenu());
}

void GameController::ChangeDifficulty(GameObject& toggle) {
  if (!toggle.ui || !toggle.ui->isOn) return;
  const std::string& name = toggle.name();
  SetText(difficultyText, name);
  if (name == "easy") {
    difficultyLevel = 0;
    armor = easy;
  } else if (name == "normal") {
    difficultyLevel = 1;
    armor = normal;
  } else if (name == "hard") {
    difficultyLevel = 2;
    armor = hard;
  }
  scene().log().Write(ShortestFloat(armor));
}

void GameController::QuitGame() {
  SignOut();
  scene().platform().quitRequested = true;
}

void GameController::GameOver() {
  scene().time().SetTimeScale(0.0f);
  SetShown(gameOverMenu, true);
  ReportScore(score);
  SetText(gameOverScoreText, IntText(score));
}

void GameController::Win() {
  scene().time().SetTimeScale(0.0f);
  UnlockingWinAchievements();
  SetShown(winMenu, true);
  const int difficultyBonus = difficultyReward * difficultyLevel;
  SetText(difficultyBunusScoreText, IntText(difficultyBonus));
  const int livesBonus = currentLives * 20;
  SetText(livesBonusScoreText, IntText(livesBonus));
  score = score + difficultyBonus + livesBonus;
  ReportScore(score);
  // The running score text keeps the score without the bonuses.
  SetText(winScoreText, IntText(score));
}

Routine GameController::NewGame() {
  co_await RoutineEnded(StartRoutine(Transition(0.0f)));
  // Whatever the last game scrolled to, a game starts where its enemies come in.
  ShowSpawn();
  SetShown(mainMenu, false);
  co_await RoutineEnded(StartRoutine(Transition(1.0f)));
}

Routine GameController::Restart() {
  return ResetAndFade(false);
}

Routine GameController::GoToMainMenu() {
  return ResetAndFade(true);
}

Routine GameController::ResetAndFade(bool toMainMenu) {
  // The fade advances on physics ticks, which stand still at time scale 0 (a restart from the
  // pause menu).
  scene().time().SetTimeScale(1.0f);
  HideConstrZone();
  Zeroing();
  SetShown(upgradeMenu, false);
  SetShown(startButton, true);
  co_await RoutineEnded(StartRoutine(Transition(0.0f)));
  ShowSpawn();
  Resume();
  if (toMainMenu) SetShown(mainMenu, true);
  co_await RoutineEnded(StartRoutine(Transition(1.0f)));
}

Routine GameController::Transition(float alpha) {
  int stepsNumber = static_cast<int>(transitionTime / scene().time().FixedDeltaTime());
  if (stepsNumber < 0) stepsNumber = 0;
  // A fade shorter than one tick completes in one step instead of dividing by zero.
  const float step = stepsNumber == 0 ? 1.0f : 1.0f / static_cast<float>(stepsNumber);
  auto setAlpha = [this](float a) {
    if (GameObject* img = menuTransitionImg.Get(); img && img->ui)
      img->ui->color = Color{0.0f, 0.0f, 0.0f, a};
  };
  setAlpha(alpha);
  if (alpha == 0.0f) {
    SetShown(menuTransitionImg, true);
    for (int k = 0; k <= stepsNumber; ++k) {
      alpha = alpha + step;
      setAlpha(alpha);
      co_await NextPhysicsTick();
    }
    setAlpha(1.0f);
  } else {
    for (int k = 0; k <= stepsNumber; ++k) {
      alpha = alpha - step;
      setAlpha(alpha);
      co_await NextPhysicsTick();
    }
    SetShown(menuTransitionImg, false);
  }
}

void GameController::Zeroing() {
  Scene& s = scene();
  StopRoutine(spawnWaveCor);
  for (RoutineHandle h : spawnEnemiesCorList) StopRoutine(h);
  spawnEnemiesCorList.clear();
  StopRoutine(tilesMoveCor);
  StopRoutine(checkWinningCor);
  // Every passenger routine, not only the last one: passengers of a carrier killed just before
  // the reset must not walk into the fresh game.
  for (RoutineHandle h : spawnPassangersCorList) StopRoutine(h);
  spawnPassangersCorList.clear();
  StopRoutine(spawnPassangersCor);

  currentMoney = startMoney;
  SetText(moneyText, IntText(currentMoney));
  if (NewCurrentMoney.Count() > 0) NewCurrentMoney.Raise();
  currentLives = startLives;
  SetText(livesText, IntText(currentLives));
  score = 0;
  SetText(scoreText, "0");
  currentWave = 0;
  ShowWaveNumber(0);
  SetStripX(enemyTilesX);
  SetText(clockText, ShortestFloat(waveWait));
  for (size_t i = 0; i < enemyIcons.size(); ++i)
    SetShown(enemyIcons[i], static_cast<int>(i) <= enabledIconsNumber);

  DestroyAllTowers();
  for (const char* tag : {"Enemy", "AirEnemy"})
    for (ObjectId id : s.FindAllWithTag(tag))
      if (GameObject* o = s.Get(id))
        if (auto* enemy = o->Get<EnemyController>()) enemy->DestroyObject(true);
  for (ObjectId id : s.FindAllWithTag("Bullet")) s.Destroy(id);
}

void GameController::ShowSpawn() {
  Scene& s = scene();
  GameObject* camera = s.Get(s.camera().object);
  CameraDrag* drag = camera ? camera->Get<CameraDrag>() : nullptr;
  if (const GameObject* spawn = spawnPoint.Get(); spawn && drag) drag->LookAt(spawn->Position().y);
}

bool GameController::IsShown(const ObjectRef& object) {
  const GameObject* o = object.Get();
  return o && o->ActiveInHierarchy();
}

void GameController::SetText(const ObjectRef& text, const std::string& value) {
  if (GameObject* o = text.Get(); o && o->ui) o->ui->text = value;
}

void GameController::SetShown(const ObjectRef& object, bool shown) {
  if (GameObject* o = object.Get()) o->SetActive(shown);
}

}  // namespace holdline
