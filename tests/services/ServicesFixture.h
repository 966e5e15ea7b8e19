// Fixtures of the game-services tests: a client that records every call and answers at the next
// pump, a throw-away profile folder, and a GameController on a bare scene with a few tower types.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/GameController.h"
#include "platform/GameServices.h"
#include "platform/Scene.h"
#include "services/GPS.h"
#include "towers/TowerController.h"

namespace holdline {

// Reaches difficulty levels that no menu can choose.
struct GameControllerTestAccess {
  static void SetDifficultyLevel(GameController& g, int level) { g.difficultyLevel = level; }
};

namespace test {

// Every call as one line ("ReportScore 0 lead 1 3": score, board, difficulty, wave); answers wait for the
// next Pump().
class RecordingServices : public GameServices {
 public:
  bool answer = true;  // what every answer says
  std::vector<std::string> calls;

  void Activate() override { calls.push_back("Activate"); }
  void SetDebugLog(bool enabled) override {
    calls.push_back(std::string("SetDebugLog ") + (enabled ? "1" : "0"));
  }
  void Authenticate(std::function<void(bool)> done) override { Call("Authenticate", std::move(done)); }
  bool Authenticated() const override { return true; }
  void ReportScore(long long score, const std::string& leaderboard, int difficulty, int wave,
                   std::function<void(bool)> done) override {
    Call("ReportScore " + std::to_string(score) + " " + leaderboard + " " + std::to_string(difficulty) + " " +
             std::to_string(wave),
         std::move(done));
  }
  void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) override {
    Call("Increment " + id + " " + std::to_string(steps), std::move(done));
  }
  void ReportProgress(const std::string& id, double progress, std::function<void(bool)> done) override {
    Call("Progress " + id + " " + std::to_string(static_cast<int>(progress)), std::move(done));
  }
  void ShowLeaderboard(const std::string& leaderboard) override {
    calls.push_back("ShowLeaderboard " + leaderboard);
  }
  void ShowAchievements() override { calls.push_back("ShowAchievements"); }
  void SignOut() override { calls.push_back("SignOut"); }
  void UseScreens(GameServicesScreens*) override {}
  void Pump() override {
    std::deque<std::function<void(bool)>> due;
    due.swap(pending_);
    for (auto& done : due) done(answer);
  }
  // The calls made since the last Take().
  std::vector<std::string> Take() {
    std::vector<std::string> taken(calls.begin() + static_cast<std::ptrdiff_t>(taken_), calls.end());
    taken_ = calls.size();
    return taken;
  }

 private:
  void Call(std::string line, std::function<void(bool)> done) {
    calls.push_back(std::move(line));
    pending_.push_back(std::move(done));
  }
  std::deque<std::function<void(bool)>> pending_;
  size_t taken_ = 0;
};

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "holdline-services-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }

 private:
  std::string path_;
};

// The identifiers and totals the tests use, as the services file would give them.
inline GPS TestGps() {
  GPS gps;
  gps.leaderboard_high_scores = "lead";
  gps.achievements = {{"a1000", "1000 points", 1000},
                      {"a2500", "2500 points", 2500},
                      {"a5000", "5000 points", 5000},
                      {"a10000", "10000 points", 10000},
                      {"topForAll", "Top for all", 1000},
                      {"easyWalk", "Easy walk", 0},
                      {"championsLeap", "The champion's leap", 0},
                      {"hardWork", "Hard work", 0},
                      {"flawless", "Flawless victory", 0},
                      {"topLevel", "Top level", 0}};
  return gps;
}

// A GameController with the test identifiers and `towerTypes` tower templates named "type 1"...,
// on a scene whose client is `services` (may be null).
class ServicesGameTest : public ::testing::Test {
 protected:
  ServicesGameTest() { scene.log().SetEcho(false); }

  void Build(GameServices* services, int towerTypes = 6) {
    scene.UseServices(services);
    GameObject& o = scene.Create("GameController");
    o.SetTag("GameController");
    GameController& g = o.Add<GameController>();
    g.LEAD_HIGH_SCORES = "lead";
    g.ACH_1000 = "a1000";
    g.ACH_2500 = "a2500";
    g.ACH_5000 = "a5000";
    g.ACH_10000 = "a10000";
    g.ACH_TOP_FOR_ALL = "topForAll";
    g.ACH_TOP_FOR_ALL_STEPS = 1000;
    g.ACH_EASY_WALK = "easyWalk";
    g.ACH_THE_CHAMPIONS_LEAP = "championsLeap";
    g.ACH_HARD_WORK = "hardWork";
    g.ACH_FLAWLESS_VICTORY = "flawless";
    g.startLives = 20;
    g.difficultyReward = 100;
    for (int i = 1; i <= towerTypes; ++i) {
      GameObject& t = scene.CreateTemplate("type " + std::to_string(i));
      TowerController& tower = t.Add<TowerController>();
      tower.towerName = "type " + std::to_string(i);
      g.typesOfTowers.emplace_back(tower);
    }
    game = g;
    scene.RunPending();
  }

  GameController& Game() { return *game.Get(); }
  TowerController& Type(int i) { return *Game().typesOfTowers[static_cast<size_t>(i - 1)].Get(); }
  void SetDifficulty(int level) { GameControllerTestAccess::SetDifficultyLevel(Game(), level); }
  // The log lines since the last call, with the client's own tagged lines left out.
  std::vector<std::string> GameLines() {
    std::vector<std::string> lines;
    for (std::string& line : scene.log().Take())
      if (line.rfind("[", 0) != 0) lines.push_back(std::move(line));
    return lines;
  }

  Scene scene{3};
  Ref<GameController> game;
};

}  // namespace test
}  // namespace holdline
