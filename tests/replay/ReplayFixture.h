// Recorded games on profiles of their own, driven through the automation protocol's runner as
// `holdline script` drives them, and the commands of a short game that builds towers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/ControlPress.h"
#include "automation/ScriptRunner.h"
#include "automation/Snapshot.h"
#include "platform/Log.h"
#include "replay/RecordedGame.h"
#include "session/TempDir.h"

namespace holdline::test {

using Json = nlohmann::ordered_json;

// A recorded game with a runner on its scene, served as `holdline script` serves it.
class Driven {
 public:
  explicit Driven(std::unique_ptr<RecordedGame> g) : game(std::move(g)) {
    if (!game) return;
    snapshot = std::make_unique<Snapshot>(scene(), &game->session().gameServices());
    runner = std::make_unique<ScriptRunner>(scene(), *snapshot);
    game->Serve(*runner);
  }
  Scene& scene() { return game->session().scene(); }
  // Sends one command line and returns its reply, which must be ok.
  Json Send(const std::string& line) {
    Json reply = runner->Reply(line);
    EXPECT_EQ(reply["ok"], true) << line << ": " << reply.dump();
    return reply;
  }
  void SendAll(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) Send(line);
  }
  // Frames run straight on the scene, no command around them: what the window does.
  void Frames(uint64_t count) {
    for (uint64_t i = 0; i < count; ++i) scene().RunFrame();
  }
  Json State() { return snapshot->Take(); }

  std::unique_ptr<RecordedGame> game;
  std::unique_ptr<Snapshot> snapshot;
  std::unique_ptr<ScriptRunner> runner;
};

class ReplayTest : public ::testing::Test {
 protected:
  // A fresh profile directory, removed with the fixture.
  std::string NewProfile() {
    std::string error;
    profiles_.push_back(TempDir::Make("holdline-replay-test-", error));
    EXPECT_TRUE(profiles_.back()) << error;
    return profiles_.back()->Path();
  }
  static RecordedGame::Options On(const std::string& profile, std::string version = "1.2.3") {
    RecordedGame::Options options;
    options.session.profileDir = profile;
    options.session.seed = 11;
    options.session.logEcho = false;
    options.version = std::move(version);
    return options;
  }
  static std::unique_ptr<Driven> Start(const RecordedGame::Options& options) {
    std::string error;
    auto game = RecordedGame::Start(options, error);
    EXPECT_TRUE(game) << error;
    return std::make_unique<Driven>(std::move(game));
  }
  // Runs `sql` on the profile's database, as someone editing it between two runs would.
  static void Edit(const std::string& profile, const std::string& sql) {
    Log log;
    log.SetEcho(false);
    std::unique_ptr<Database> db =
        Database::Open((std::filesystem::path(profile) / "profile.db").string(), log);
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->Execute(sql)) << sql;
  }
  // The text shown where Continue goes, unpressable, saying why it is not offered; empty for none.
  static std::string MenuSays(Driven& d) {
    for (ObjectId id : d.scene().Objects())
      if (const GameObject* o = d.scene().Get(id); o->name() == "Continue" && o->ActiveInHierarchy()) {
        EXPECT_EQ(FindControlTap(d.scene(), "Continue").error, "control \"Continue\" is not pressable");
        return o->ui->text;
      }
    return {};
  }
  // Whether a line of `d`'s log starts with `start`.
  static bool Logged(Driven& d, const std::string& start) {
    for (const std::string& line : d.scene().log().Lines())
      if (line.rfind(start, 0) == 0) return true;
    return false;
  }
  // Presses Continue on `offering` and resumes the game it offers.
  static std::unique_ptr<Driven> Continue(std::unique_ptr<Driven> offering) {
    EXPECT_TRUE(offering->game->ContinueOffered());
    offering->Send(R"({"cmd":"press","control":"Continue"})");
    EXPECT_TRUE(offering->game->ResumeRequested());
    std::string error;
    auto game = RecordedGame::Resume(std::move(offering->game), error);
    EXPECT_TRUE(game) << error;
    return std::make_unique<Driven>(std::move(game));
  }

  // A new game on the built-in level with two guns in the maze and a frost gun bought after the
  // first wave, the second one coming.
  static std::vector<std::string> Opening() {
    return {R"({"cmd":"press","control":"NewGame"})",        R"({"cmd":"advance","seconds":1.5})",
            R"({"cmd":"press","control":"Shop:Gun"})",       R"({"cmd":"tap","x":0,"y":6})",
            R"({"cmd":"press","control":"Shop:Gun"})",       R"({"cmd":"tap","x":1,"y":4})",
            R"({"cmd":"press","control":"Start"})",          R"({"cmd":"advance","seconds":25})",
            R"({"cmd":"press","control":"Shop:Frost Gun"})", R"({"cmd":"tap","x":-1,"y":8})"};
  }

 private:
  std::vector<std::unique_ptr<TempDir>> profiles_;
};

}  // namespace holdline::test
