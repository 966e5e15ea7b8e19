// `holdline verify`: a saved replay re-simulated to the result it recorded, and every file that is
// not that game, or not playable here, refused with a clear message.
#include "replay/Verify.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/CommandLineRun.h"
#include "bots/BotDriver.h"
#include "bots/BotView.h"
#include "bots/GreedyBot.h"
#include "bots/MazePlan.h"
#include "bots/Simulator.h"
#include "game/GameController.h"
#include "level/EmbeddedData.h"
#include "replay/ReplayFixture.h"

namespace holdline::test {
namespace {

namespace fs = std::filesystem;

// Saves games as replays, plays them again and compares the outcome with the recorded one. Most
// tests start from SavedGame(), alter the file's text or the parsed Replay, and pass the result to
// RunHoldline. Which way is taken matters: altered text keeps its old hash and is refused on
// reading, while WriteReplayFile writes a fitting hash, so that later checks decide. Status 0
// stands for a match, 1 for a game that was played and came out differently, and kExitBadInput for
// a file refused without a result. The last two tests call VerifyReplay directly.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binary mode keeps the bytes as given, which matters for a format with a hash over its content.
// An existing file is replaced, and the stream closes at the end of the statement, so the file can
// be read at once.
void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class VerifyTest : public ReplayTest {
 protected:
  // The base class is built first, so its list of directories exists when NewProfile adds this one
  // to it. The folder and the files in it go with the fixture.
  VerifyTest() : dir(NewProfile()) {}
  std::string In(const std::string& name) const { return (fs::path(dir) / name).string(); }

  // A scripted game that builds towers and loses some lives, saved by `save-replay`.
  std::string SavedGame() {
    std::string script;
    for (const std::string& line : Opening()) script += line + "\n";
    const std::string file = In("game.jsonl");
    script += R"({"cmd":"advance","seconds":40})"
              "\n"
              R"({"cmd":"save-replay","file":")" +
              file + "\"}\n";
    // Seed 4 differs from the fixture's 11, so finding it in the header shows that it came from
    // the command line.
    const Outcome r = RunHoldline({"script", "--seed", "4"}, script);
    EXPECT_EQ(r.status, 0) << r.err;
    // Replies go to standard output, so a tap or purchase that was refused is looked for there and
    // not left to the exit status.
    EXPECT_EQ(r.out.find("\"ok\":false"), std::string::npos) << r.out;
    return file;
  }

  std::string dir;
};

TEST_F(VerifyTest, ASavedScriptGameVerifiesAndPrintsItsResult) {
  const std::string file = SavedGame();
  const Loaded<Replay> replay = ReadReplayFile(file);
  ASSERT_TRUE(replay) << replay.error;
  EXPECT_EQ(replay.value->header.seed, 4u);
  // A score of zero would make the comparison below weak, since a game in which nothing happened
  // would also have it.
  EXPECT_GT(replay.value->result.score, 0);

  const Outcome r = RunHoldline({"verify", file});
  EXPECT_EQ(r.status, 0) << r.err;
  // Parsing the whole output also checks that it holds one JSON value, as any further text would
  // make the parse throw.
  const Json line = Json::parse(r.out);
  const ReplayResult& recorded = replay.value->result;
  EXPECT_EQ(line["matches"], true);
  EXPECT_EQ(line["score"], recorded.score);
  EXPECT_EQ(line["lives"], recorded.lives);
  EXPECT_EQ(line["wave"], recorded.wave);
  EXPECT_EQ(line["stateHash"], recorded.stateHash);
  EXPECT_EQ(line["frames"], recorded.frames);
}

TEST_F(VerifyTest, TheSameFileWithOneInputChangedIsRejected) {
  const Loaded<Replay> saved = ReadReplayFile(SavedGame());
  ASSERT_TRUE(saved);
  // The second gun (the fifth tap: New game, shop, map, shop, map) one cell to the right: a
  // world unit is 60 pixels on the screen.
  Replay changed = *saved.value;
  // Zero doubles as "not found", which works because the fifth press cannot be the first event.
  // The counter goes up just on events with the pointer down, and passes 5 after the match, so
  // later taps leave the index alone.
  size_t tap = 0;
  for (size_t i = 0, downs = 0; i < changed.events.size(); ++i)
    if (changed.events[i].input.pointerDown && ++downs == 5) tap = i;
  ASSERT_GT(tap, 0u);
  // The release comes in the event after the press. Both are moved, so the tap at x 1, y 4 becomes
  // a whole tap at x 2, y 4 and not a drag between two cells.
  ASSERT_TRUE(changed.events[tap + 1].input.pointerUp);
  changed.events[tap].input.pointer->x += 60.0f;
  changed.events[tap + 1].input.pointer->x += 60.0f;

  // Edited by hand, the end line's hash no longer fits.
  std::string text = Read(In("game.jsonl"));
  const std::string line = EventLine(saved.value->events[tap]);
  // Only the press is swapped in the text and its release stays put. That is enough here, since
  // one altered line already breaks the hash and the game is not played.
  text.replace(text.find(line), line.size(), EventLine(changed.events[tap]));
  Write(In("edited.jsonl"), text);
  Outcome r = RunHoldline({"verify", In("edited.jsonl")});
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_NE(r.err.find("the inputs are not the ones recorded (the file was changed or damaged)"),
            std::string::npos)
      << r.err;

  // Written whole, the game itself comes out differently.
  std::string error;
  // The hash now fits the moved tap, but the result in the file is still the one of the original
  // game. The file is therefore accepted and played, and the difference shows at the end.
  ASSERT_TRUE(WriteReplayFile(In("changed.jsonl"), changed, error)) << error;
  r = RunHoldline({"verify", In("changed.jsonl")});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(Json::parse(r.out)["matches"], false);
  EXPECT_NE(r.err.find("the game comes out differently from what the replay recorded: "), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("state hash "), std::string::npos) << r.err;
}

TEST_F(VerifyTest, AFileWithAnEditedHeaderOrResultIsRefusedAsDamagedNotPlayed) {
  const std::string file = SavedGame();
  const std::string text = Read(file);
  const Replay saved = *ReadReplayFile(file).value;
  const std::string frames = "\"frames\":" + std::to_string(saved.result.frames);
  const std::string score = "\"score\":" + std::to_string(saved.result.score);
  // The edited values are still well-formed and plausible, a score of 120 becoming 1200 for
  // example, so it takes the hash to tell that they were changed.
  const struct {
    const char* what;
    std::string from, to;
  } edits[] = {
      {"the seed", "\"seed\":4,", "\"seed\":5,"},
      {"the frame count", frames, "\"frames\":" + std::to_string(saved.result.frames + 1)},
      {"the score", score, score + "0"},
  };
  for (const auto& e : edits) {
    // A new copy is edited for each case, so the edits do not pile up and each is refused on its
    // own account.
    std::string edited = text;
    ASSERT_NE(edited.find(e.from), std::string::npos) << e.what;
    Write(In("edited.jsonl"), edited.replace(edited.find(e.from), e.from.size(), e.to));
    const Outcome r = RunHoldline({"verify", In("edited.jsonl")});
    EXPECT_EQ(r.status, kExitBadInput) << e.what;
    // No result line may appear: the file is refused before there is a result to print.
    EXPECT_EQ(r.out, "") << e.what;
    EXPECT_NE(r.err.find(": end.hash: the header or the end line is not the one recorded"), std::string::npos)
        << e.what << ": " << r.err;
  }
}

TEST_F(VerifyTest, AReplayOfMoreFramesThanItsLevelAllowsIsRefusedBeforeItIsPlayed) {
  // Written whole, its hash fits: only the count itself gives it away.
  Replay forged = *ReadReplayFile(SavedGame()).value;
  // The limit comes from the built-in level, which is also the one used by verify when no --level
  // is given.
  const uint64_t most = Replayer::MaxFrames(*GameSession::LoadLevelFor(std::nullopt).value);
  // One frame over the limit is the smallest count that must be refused, so a check that is off by
  // one would show.
  forged.result.frames = most + 1;
  std::string error;
  ASSERT_TRUE(WriteReplayFile(In("forged.jsonl"), forged, error)) << error;
  const Outcome r = RunHoldline({"verify", In("forged.jsonl")});
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_EQ(r.err, "holdline: " + In("forged.jsonl") + ": cannot play this game again: it runs " +
                       std::to_string(most + 1) + " frames, and a recording on this level runs at most " +
                       std::to_string(most) +
                       " (100 games to the level's time limit): the count is damaged or the game far too "
                       "long to play again\n");
}

TEST_F(VerifyTest, AReplayNotPlayableHereIsRefusedSayingWhy) {
  const std::string file = SavedGame();
  const Replay saved = *ReadReplayFile(file).value;
  nlohmann::json level = nlohmann::json::parse(DefaultLevelJson());
  level["gameController"]["startMoney"] = 71;
  Write(In("level.json"), level.dump());
  Replay otherBuild = saved;
  // The version stays 1.2.3 and only the build changes, which is why the expected message names
  // the same version twice: the build decides.
  otherBuild.header.build = "0000000000000000";
  std::string error;
  ASSERT_TRUE(WriteReplayFile(In("build.jsonl"), otherBuild, error));
  // Half the file cannot include the end line, so the reader runs out of text before it gets to a
  // hash.
  Write(In("cut.jsonl"), Read(file).substr(0, Read(file).size() / 2));

  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {"another level",
       {"verify", file, "--level", In("level.json")},
       "holdline: " + file +
           ": cannot play this game again: it was played on the level default.json (level hash " +
           LevelHash(DefaultLevelJson()) + "), and the level here is " + In("level.json")},
      {"another build",
       {"verify", In("build.jsonl")},
       "holdline: " + In("build.jsonl") +
           ": cannot play this game again: it was played by holdline 1.2.3 (build 0000000000000000), and "
           "this is "
           "holdline 1.2.3 (build " +
           CurrentBuild("1.2.3").build + ")"},
      {"a truncated file",
       {"verify", In("cut.jsonl")},
       "holdline: " + In("cut.jsonl") + ": truncated: the file ends"},
      {"no file", {"verify", In("none.jsonl")}, "holdline: " + In("none.jsonl") + ": cannot be read"},
      {"the viewer too",
       {"replay", In("build.jsonl")},
       "holdline: " + In("build.jsonl") + ": cannot play this game"},
  };
  for (const auto& c : cases) {
    const Outcome r = RunHoldline(c.args);
    EXPECT_EQ(r.status, kExitBadInput) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    // The table holds just the beginning of each message, so the comparison stops at that length
    // and whatever follows is free to vary.
    EXPECT_EQ(r.err.substr(0, c.error.size()), c.error) << c.what << ": " << r.err;
  }
  // Asked to, another build's replay is played all the same (here it is the same game).
  EXPECT_EQ(RunHoldline({"verify", "--any-build", In("build.jsonl")}).status, 0);
}

TEST_F(VerifyTest, AGreedyBotsWholeGameVerifiesToItsFinalStateHash) {
  RecordedGame::Options options = On("");
  // The game is recorded without a profile to keep it in. CurrentReplay() below hands the
  // recording over directly.
  options.inProfile = false;
  std::string error;
  std::unique_ptr<RecordedGame> game = RecordedGame::Start(options, error);
  ASSERT_TRUE(game) << error;
  Scene& scene = game->session().scene();
  const LevelData& level = game->session().level();
  const MazePlan plan(level);
  GreedyBot bot(plan);
  BotView view(scene, level);
  view.Refresh();
  bot.Begin(view, options.session.seed);
  BotDriver driver(scene);
  const GameController& g = view.game();
  // The menus are looked up through the reference at each call, so the same function can be used
  // for the loop, the driver and the check after them.
  auto ended = [&g] { return GameController::IsShown(g.winMenu) || GameController::IsShown(g.gameOverMenu); };
  // The loop that follows runs empty frames until the level can be built on, 600 at most. That cap
  // and the 200000 below turn a stuck game into a failed check instead of an endless test.
  driver.Press("NewGame");
  while (!view.Preparing() && driver.Frames() < 600) driver.Frame({});
  while (!ended() && driver.Frames() < 200000) {
    // The bot decides from the view, so the view has to be refreshed first, or the decision would
    // rest on the scene before the last action.
    view.Refresh();
    driver.Act(bot.Decide(view), Simulator::kDecisionFrames, ended);
  }
  ASSERT_TRUE(ended());
  // The replay is taken after the end has been reached, so its result is that of the finished
  // game.
  const Replay replay = game->CurrentReplay();
  ASSERT_GT(replay.events.size(), 100u) << "the bot built and scrolled";
  EXPECT_GT(replay.result.wave, 5);

  const std::optional<Verification> v = VerifyReplay(replay, options, error);
  // An empty value means that the replay could not be played here at all, with the reason in
  // error. A game that was played but came out differently still gives a value, and Matches()
  // tells.
  ASSERT_TRUE(v) << error;
  EXPECT_EQ(v->replayed.stateHash, v->recorded.stateHash);
  EXPECT_TRUE(v->Matches());
}

// tests/data/golden-replay.jsonl pins what the built-in level's game does with these inputs. When a
// change means to alter the game, record it again from the repository's root and say so in the
// commit:
//   build/holdline script --seed 3 < tests/data/golden-commands.jsonl
// (the commands end by saving the replay over tests/data/golden-replay.jsonl).
TEST_F(VerifyTest, TheGoldenReplayStillComesOutAsRecorded) {
  // Two steps up from this source file's folder entry lead from tests/replay to tests, where data
  // lies, so the path does not depend on where the build puts its output.
  const fs::path data = fs::path(__FILE__).parent_path().parent_path() / "data";
  const Loaded<Replay> golden = ReadReplayFile((data / "golden-replay.jsonl").string());
  ASSERT_TRUE(golden) << golden.error;
  EXPECT_EQ(golden.value->header.levelHash, LevelHash(DefaultLevelJson()))
      << "the built-in level changed: record the golden replay again";
  RecordedGame::Options options = On("");
  // Recorded by the game's own build, played here by the tests'.
  options.anyBuild = true;
  std::string error;
  const std::optional<Verification> v = VerifyReplay(*golden.value, options, error);
  ASSERT_TRUE(v) << error;
  // The whole result is compared at once, and the message spells out the replayed score, lives and
  // wave to show how far the game has moved.
  EXPECT_EQ(v->replayed, v->recorded)
      << "score " << v->replayed.score << ", lives " << v->replayed.lives << ", wave " << v->replayed.wave;
  // Waves count from zero, so 2 is the third. A recording that ended sooner would pin down too
  // little of the game.
  EXPECT_GE(v->recorded.wave, 2) << "the golden game reaches into its third wave";
}

}  // namespace
}  // namespace holdline::test
