// The one behaviour that runs a game: its flow, menus and fades, difficulty and reset; the waves,
// the spawning of enemies and passengers, the win check; money, lives and score and the events
// NewTower and NewCurrentMoney.
//
// Its operations are spread over the folders of the subsystems that own them:
//   game/GameController.cpp             creation, first activation, frame tick, commands, reset, fades
//   game/GameControllerWaves.cpp        waves, icon strip and clock, next wave, passengers, win check
//   game/GameControllerMoney.cpp        money, score, lives, floating texts
//   construction/GameControllerConstruction.cpp   the construction zone
//   towers/GameControllerTowers.cpp     selling and upgrading the selected tower, removing towers
//   services/GameControllerServices.cpp sign-in, scores and achievements
//
// Fields keep the names the scene data uses, letter for letter (spawnPassangersCor,
// difficultyBunusScoreText). Scene references are weak: a missing one is skipped. UI texts are
// objects with a `ui` element whose text the controller writes.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Sprite.h"

namespace holdline {

class Wave;
class TowerController;
class TilemapController;

// Raised with sell = true before a tower is sold and with false after one has been built.
using AddingTowers = Event<bool>;
// Raised on every change of money and by the reset.
using ChangeCurrentMoney = Event<>;

class GameController : public BehaviourOf<GameController> {
 public:
  // --- Waves and spawning --------------------------------------------------------------------
  std::vector<Ref<Wave>> waves;  // in playing order; N below is its length
  float spawnWait = 0.0f;        // seconds between two enemies of a wave whose own spawnWait is 0
  float waveWait = 0.0f;         // seconds between the starts of two waves
  ObjectRef spawnPoint;
  int nextBtnReward = 0;
  float deviation = 0.15f;  // half-width of each enemy's random path offset
  int randomSpawn = 0;      // spawn scatter along x for a wave whose own randomSpawn is 0
  ObjectRef placeholderNext;
  int currentWave = 0;  // state: index of the wave started last
  // The passenger routine started last; every one of them is also kept for the reset.
  RoutineHandle spawnPassangersCor;

  // --- Enemy-icon strip and wave clock -------------------------------------------------------
  ObjectRef enemyTiles;
  int enemyTilesStep = 269;  // icon spacing in the strip's local units
  ObjectRef clockText;
  ObjectRef waveNumberText;

  // --- Target and floating texts -------------------------------------------------------------
  ObjectRef target;
  ObjectRef rewardText;  // template: a root whose tree holds a world text

  // --- Menus, fade and start -----------------------------------------------------------------
  ObjectRef menuTransitionImg;  // UI image over the whole screen
  float transitionTime = 0.5f;
  ObjectRef mainMenu;
  ObjectRef pauseMenu;
  ObjectRef gameOverMenu;
  ObjectRef winMenu;
  ObjectRef startButton;
  ObjectRef attackDirection;

  // --- Money, lives and score ----------------------------------------------------------------
  ObjectRef moneyText;
  int startMoney = 0;
  ObjectRef livesText;
  int startLives = 20;
  ObjectRef missSound;  // object with a sound source
  int score = 0;        // state
  ObjectRef scoreText;
  int currentMoney = 0;  // state
  int currentLives = 0;  // state

  // --- Difficulty and end-of-game texts ------------------------------------------------------
  ObjectRef gameOverScoreText;
  ObjectRef winScoreText;
  ObjectRef livesBonusScoreText;
  ObjectRef difficultyBunusScoreText;
  ObjectRef difficultyText;
  float armor = 0.0f;  // state: share of each hit that enemies ignore
  float easy = 0.0f;
  float normal = 0.0f;
  float hard = 0.0f;
  int difficultyReward = 0;

  // --- Camera fit ----------------------------------------------------------------------------
  float fixWidth = 9.0f;  // width of the view in world units (set from the level)

  // --- Towers, construction and tower menus --------------------------------------------------
  std::vector<Ref<TowerController>> typesOfTowers;  // tower templates, one per kind
  ObjectRef upgradeButton;
  Vec3 constrZonePosition;
  int constrZoneWidth = 0;
  int constrZoneHeight = 0;
  ObjectRef constrZoneMarker;  // template
  LayerMask stopConstr = 0;
  ObjectRef blockingText;
  ObjectRef newTowerSound;
  ObjectRef sellTowerSound;
  ObjectRef upgradingMenu;
  ObjectRef upgradeProgress;
  ObjectRef buffCanvas;
  ObjectRef buffValue;
  ObjectRef characteristicsMenu;
  ObjectRef costText;
  ObjectRef damageText;
  ObjectRef rangeText;
  ObjectRef fireRateText;
  ObjectRef towerNameText;
  ObjectRef hitsText;  // what the kind chosen in the shop can hit
  ObjectRef descriptionText;
  ObjectRef towerIcon;
  ObjectRef upgradeMenu;
  ObjectRef costTextUp;
  ObjectRef damageTextUp;
  ObjectRef rangeTextUp;
  ObjectRef fireRateTextUp;
  ObjectRef costTextUpPlus;
  ObjectRef damageTextPlus;
  ObjectRef rangeTextPlus;
  ObjectRef fireRateTextPlus;
  ObjectRef towerNameTextUp;
  ObjectRef sellText;
  Ref<TowerController> pressedTower;   // the tower last selected on the map; may be empty
  ObjectRef lastTower;                 // the tower built last
  Ref<TowerController> selectedTower;  // the tower template chosen in the shop

  // --- Game services (identifiers come from the services configuration) ----------------------
  std::string LEAD_HIGH_SCORES;
  std::string ACH_1000;
  std::string ACH_2500;
  std::string ACH_5000;
  std::string ACH_10000;
  std::string ACH_TOP_FOR_ALL;
  int ACH_TOP_FOR_ALL_STEPS = 1000;
  std::string ACH_EASY_WALK;
  std::string ACH_THE_CHAMPIONS_LEAP;
  std::string ACH_HARD_WORK;
  std::string ACH_FLAWLESS_VICTORY;

  // --- What happened, for the game's summary (raising them changes nothing) ------------------
  // An enemy lost this much health to a tower of the named kind ("" when no tower is named).
  Event<const std::string&, int> enemyHit;
  // An enemy of the named kind left the field: killed (true) or through the target (false). A
  // reset's removals are not told.
  Event<const std::string&, bool> enemyGone;

  // --- Engine entry points -------------------------------------------------------------------
  // Keeps the screen awake, fits the camera to fixWidth and sets the money to startMoney.
  void OnCreate() override;
  // Signs in, fills the texts, links the ground's click and builds the wave icons.
  void OnStart() override;
  // On Android only: the back key pauses, unless the game-over or win panel or the fade is shown.
  void OnFrame() override;

  // --- Commands (bound to controls) ----------------------------------------------------------
  // Fades into the preparation of a game.
  void ClickNewGame();
  // Hides the start control, starts the waves and the strip, removes the attack-direction marker.
  void Started();
  // Time scale 0 and the pause menu shown.
  void Pause();
  // Time scale 1; hides the pause, game-over and win panels.
  void Resume();
  // Resets and fades into the preparation of a fresh game.
  void ClickRestart();
  // Resets and fades into the main menu.
  void ClickMainMenu();
  // A difficulty toggle ("easy", "normal", "hard") changed; an off toggle changes nothing.
  void ChangeDifficulty(GameObject& toggle);
  // Signs out and asks the platform to end the application.
  void QuitGame();
  // Calls the next wave now and pays for it; after the last wave has started it only shows the
  // placeholder.
  void Next();

  // --- Game end (called by the game) ---------------------------------------------------------
  // Time scale 0, the game-over panel with the score, the score reported.
  void GameOver();
  // Time scale 0, win achievements, the win panel with the bonuses added to the score.
  void Win();

  // --- Money, lives and score ----------------------------------------------------------------
  // Adds `money` (negative to charge), shows it and raises NewCurrentMoney.
  void ChangeMoney(int money);
  void ChangeScore(int deltaScore);
  // One life lost at the target: "-1" there, the miss sound; exactly 0 lives ends the game.
  void SubtractLife();
  // A copy of rewardText at `position` with no rotation, its text on the sorting layer "Text"
  // showing `text`. Returns that world text, or null without a rewardText template.
  WorldText* ShowFloatingText(Vec3 position, const std::string& text);

  // --- Passengers ----------------------------------------------------------------------------
  // Starts the passenger routine on this controller: three copies of `passenger` around `pos`
  // with rotation `rot`, on three consecutive physics ticks, each with hp / 2. The handle is kept
  // in spawnPassangersCor and with every other passenger routine, which the reset all stops.
  RoutineHandle SpawnPassengers(ObjectId passenger, Vec3 pos, Quat rot, int hp);

  // --- Events --------------------------------------------------------------------------------
  template <class T>
  void SubscribeNewTower(T& subscriber, void (T::*handler)(bool sell)) {
    NewTower.Subscribe(subscriber, handler);
  }
  template <class T>
  void UnsubscribeNewTower(T& subscriber, void (T::*handler)(bool sell)) {
    NewTower.Unsubscribe(subscriber, handler);
  }
  template <class T>
  void SubscribeNewCurrentMoney(T& subscriber, void (T::*handler)()) {
    NewCurrentMoney.Subscribe(subscriber, handler);
  }
  template <class T>
  void UnsubscribeNewCurrentMoney(T& subscriber, void (T::*handler)()) {
    NewCurrentMoney.Unsubscribe(subscriber, handler);
  }

  // --- Construction zone (construction/GameControllerConstruction.cpp) -----------------------
  // Creates a marker on every free cell of the zone, unless the zone is shown.
  void ShowConstrZone();
  // Hides the warning, destroys the markers, hides the characteristics panel, clears the shop.
  void HideConstrZone();
  // Destroys the markers only.
  void DestroyConstrMarkers();
  // Shows the characteristics of selectedTower.
  void SetCharacteristicsMenu();
  // Registers a tower that has just been built and paid for, and raises NewTower(false).
  void AddingNewTower(ObjectId tower);

  // --- Selected tower (towers/GameControllerTowers.cpp) --------------------------------------
  // The sell button: refunds half of what pressedTower cost and removes it.
  void SellTower();
  // The upgrade button: pays for and starts the upgrade of pressedTower.
  void LevelUp();

  // --- Game services (services/GameControllerServices.cpp) -----------------------------------
  // Reports `achievement` complete (100 percent).
  void UnlockAchievement(const std::string& achievement);
  // Counts a tower kind's first top level on this device towards ACH_TOP_FOR_ALL.
  void CheckAllTopAchievement(TowerController& tower);
  // Opens the leaderboard screen of LEAD_HIGH_SCORES.
  void ClickHighScore();
  // Opens the achievements screen.
  void ClickAchievements();

  // --- Read-only views of the working state --------------------------------------------------
  int DifficultyLevel() const { return difficultyLevel; }
  // The wave a finished game reached, as the HUD counted it: from 1, the last once all have come.
  int WaveReached() const { return std::min(currentWave + 1, static_cast<int>(waves.size())); }
  float WaveStartTime() const { return waveStartTime; }
  float EnemyTilesX() const { return enemyTilesX; }
  const std::vector<ObjectRef>& EnemyIcons() const { return enemyIcons; }
  const std::vector<ObjectRef>& Markers() const { return markers; }
  // Whether `object` is shown (it and all its parents active); false when it is gone.
  static bool IsShown(const ObjectRef& object);

 private:
  // The reset: stops the wave, strip, win-check and passenger routines, restores money, lives,
  // score, waves, strip, clock and icons, and removes every tower, enemy and projectile.
  void Zeroing();
  Routine NewGame();
  Routine Restart();
  Routine GoToMainMenu();
  // The two routines above differ only in whether the main menu comes back.
  Routine ResetAndFade(bool toMainMenu);
  // The view moves up to the spawn point, as far as the camera's limits let it.
  void ShowSpawn();
  // Fades menuTransitionImg to black (alpha 0) or back from black (alpha 1), one step a tick.
  Routine Transition(float alpha);

  void CreateWaveIcons();
  Routine SpawnWaves();
  Routine SpawnEnemies(int i);
  Routine CheckWinningCondition();
  Routine EnemyTilesMove();
  Routine SetPlaceholderForNext();
  Routine PassengersRoutine(ObjectId passenger, Vec3 pos, Quat rot, int hp);
  // Icon i of the strip, or an empty reference.
  ObjectRef Icon(int i) const;
  // waveNumberText shows `shown`/N.
  void ShowWaveNumber(int shown);
  void SetStripX(float x);

  // Tests reach difficulty levels that no menu can choose.
  friend struct GameControllerTestAccess;

  // Subsystems that complete these are named in their files.
  void SignIn();
  void SignOut();
  void ReportScore(int finalScore);
  void UnlockingWinAchievements();
  void LinkGround();
  void DestroyAllTowers();

  static void SetText(const ObjectRef& text, const std::string& value);
  static void SetShown(const ObjectRef& object, bool shown);

  RoutineHandle spawnWaveCor;
  RoutineHandle checkWinningCor;
  std::vector<RoutineHandle> spawnEnemiesCorList;
  // Every passenger routine since the last reset, so the reset can stop them all.
  std::vector<RoutineHandle> spawnPassangersCorList;
  float waveStartTime = 0.0f;
  float delayNext = 1.0f;
  RoutineHandle tilesMoveCor;
  float enemyTilesX = 0.0f;
  std::vector<ObjectRef> enemyIcons;
  int enabledIconsNumber = 3;
  int difficultyLevel = 1;
  float ratio = 0.0f;
  float currentHeight = 0.0f;
  float ortSize = 0.0f;
  std::vector<ObjectRef> markers;
  Ref<TilemapController> ground;
  AddingTowers NewTower;
  ChangeCurrentMoney NewCurrentMoney;
  std::vector<std::string> pointAchievements;
};

}  // namespace holdline
