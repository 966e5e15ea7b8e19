/*
 * Registers options and commands with CLI11, parses the arguments and passes control to one run,
 * whose exit status goes back to the caller. The commands are asked in turn after the parse; a
 * screenshot or the window is what remains when none was given. The choices travel in
 * SessionOptions, which the script and the window wrap in RecordedGame::Options, while a
 * screenshot plays a plain GameSession.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "app/PageLoop.h"
#include "app/RecordedSimulatedGame.h"
#include "app/WindowPlay.h"
#include "automation/ScriptRunner.h"
#include "automation/Snapshot.h"
#include "bots/SimulateCommand.h"
#include "platform/Camera.h"
#include "platform/sdl/FrontEnd.h"
#include "platform/sdl/UserDataFolder.h"
#include "replay/BuildIdentity.h"
#include "replay/RecordedGame.h"
#include "replay/ReplayCommands.h"
#if !defined(__EMSCRIPTEN__)
#include "server/ServeCommand.h"
#endif
#include "session/GameSession.h"
#include "view/ScreenshotWriter.h"

namespace holdline {
namespace {

// No display or no font: the game cannot be shown.
constexpr int kExitNoWindow = 1;

// Plays one game after another on the same `in` and `out`: a pass ends when the runner's Run
// returns, and the loop goes round only if the game asked for a resume. If the first game cannot
// start, no command is read.
int RunScript(const RecordedGame::Options& options, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string error;
  std::unique_ptr<RecordedGame> game = RecordedGame::Start(options, error);
  if (!game) {
    err << "holdline: " << error << '\n';
    return kExitBadInput;
  }
  for (;;) {
    GameSession& session = game->session();
    Snapshot snapshot(session.scene(), &session.gameServices());
    ScriptRunner runner(session.scene(), snapshot);
    game->Serve(runner);
    const int status = runner.Run(in, out);
    // Checked before the resume request: with no reader left, there is no point in going on with
    // another game.
    if (status == kExitOutputLost) {
      err << "holdline: standard output cannot be written (its reader has gone); stopped\n";
      return status;
    }
    if (!game->ResumeRequested()) return status;
    // Continue was pressed: the unfinished game takes this one's place and the commands go on.
    game = RecordedGame::Resume(std::move(game), error);
    // The old game was moved into Resume, so a failure leaves nothing to play; a new game from the
    // same options takes over and the remaining commands go to it.
    if (!game) {
      err << "holdline: the unfinished game cannot be resumed: " << error << '\n';
      game = RecordedGame::Start(options, error);
      if (!game) return kExitBadInput;
    }
  }
}

// `options` is a copy because the profile folder is filled in here. A given profileDir is kept;
// otherwise the user's data folder is used, and when there is none profileDir stays unset and the
// session carries the reason instead.
int RunWindow(RecordedGame::Options options, std::ostream& err) {
  if (!options.session.profileDir) {
    std::string why;
    const std::string folder = UserDataFolder(why);
    if (folder.empty()) {
      options.session.profileFolderMissing = "there is no data folder for the game (" + why + ")";
    } else {
      options.session.profileDir = folder;
      options.session.profileCommitted = UserDataWriteThrough();
    }
  }
  FrontEndOptions front;
#if defined(__EMSCRIPTEN__)
  // The page is as tall as the phone's screen; a window opens at 9:16, the default layout.
  if (!options.session.screen) options.session.screen = LogicalScreen(PageCanvasSize());
  Log pageLog;
  front.window = PageWindowOptions(pageLog);
#endif
  int status = 0;
  std::unique_ptr<WindowPlay> play = WindowPlay::Start(options, err, status, front);
  if (!play) return status;
#if defined(__EMSCRIPTEN__)
  // A page must not block: the browser runs the turns, one per animation frame, after main returns.
  PlayInPage(std::move(play));
  // Not the game's result, which is not known yet: PageTurn hands that to Module.onGameEnded after
  // the last turn.
  return 0;
#else
  while (play->Turn()) play->front().WaitForNextTurn();
  return play->status();
#endif
}

// A quick look without a window: the game left alone for `seconds`, then one picture of it.
int RunScreenshot(const SessionOptions& options, const std::string& file, double seconds, std::ostream& err) {
  std::string error;
  std::unique_ptr<GameSession> session = GameSession::Start(options, error);
  if (!session) {
    err << "holdline: " << error << '\n';
    return kExitBadInput;
  }
  Scene& scene = session->scene();
  // At 60 frames a second, 0.5 s gives 30 frames. 0.004 s rounds to 0 and is raised to 1, while
  // exactly 0 runs none and pictures the game as it started. A quit request ends the loop early,
  // and the picture is still written.
  int64_t frames = std::llround(seconds * 60.0);
  if (seconds > 0.0 && frames < 1) frames = 1;
  for (int64_t i = 0; i < frames && !scene.platform().quitRequested; ++i) scene.RunFrame();
  ScreenshotWriter writer(scene);
  if (!writer.Write(file, error)) {
    err << "holdline: " << error << '\n';
    return kExitNoWindow;
  }
  return 0;
}

}  // namespace

int RunCommandLine(int argc, const char* const* argv, std::string_view version, std::istream& in,
                   std::ostream& out, std::ostream& err) {
  CLI::App app{"Holdline: a mazing tower-defence game."};
  app.footer(
      "Without a command, holdline plays the level in a window (portrait, mouse = finger).\n"
      "Exit status: 0 on success, 1 when the window or the screenshot cannot be made, 2 for a refused\n"
      "level file or command line, or a profile another holdline has open; 3 when `script` cannot\n"
      "write its replies (their reader has gone).");
  // The build too: it is what a replay is bound to, and what `serve --also-prove` takes.
  app.set_version_flag("--version", CurrentBuild(version).Describe());
  std::string level;
  app.add_option("--level", level, "Level file to play (default: the built-in level)")->type_name("FILE");
  std::string windowProfile;
  app.add_option("--profile", windowProfile,
                 "Profile directory holding profile.db (default: the user's data folder; a fresh "
                 "temporary one with --screenshot)")
      ->type_name("DIR");
  // Shared with the `script` command's own --services, so the URL arrives here whether it stands
  // before or after `script`.
  std::string services;
  app.add_option("--services", services,
                 "Report scores to the online leaderboard at URL (`holdline serve`), with each game's "
                 "replay; kept in the profile for later runs; \"local\": the device's own again")
      ->type_name("URL");
  std::string screenshotFile;
  double screenshotAfter = 0.0;
  CLI::Option* screenshotOption =
      app.add_option("--screenshot", screenshotFile,
                     "No window: play SECONDS (--after) of frames without input, write a PNG of the "
                     "game to FILE and exit")
          ->type_name("FILE");
  app.add_option("--after", screenshotAfter, "Seconds of game before the --screenshot picture")
      ->type_name("SECONDS")
      ->check(CLI::Range(0.0, ScriptCommand::kMaxSeconds))
      ->needs(screenshotOption)
      ->capture_default_str();

  CLI::App* script = app.add_subcommand(
      "script",
      "Headless automation: one JSON command per line on standard input, one JSON reply per line on "
      "standard output (see the README)");
  std::string scriptLevel;
  uint64_t seed = 1;
  std::string profile;
  std::string platform = "desktop";
  script->add_option("--level", scriptLevel, "Level file to play (default: the built-in level)")
      ->type_name("FILE");
  // CLI11 fills only this text; the check below writes the number into `seed`. Without --seed the
  // check does not run, so this default and the 1 in `seed` must stay equal.
  std::string seedText = "1";
  // CLI11 would wrap "-1" and an overflow silently into an unsigned value: the seed is read here.
  const CLI::Validator wholeSeed(
      [&seed](std::string& text) -> std::string {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
        // from_chars takes no minus sign and reports an overflow in `ec`; "12x" parses as 12 but
        // stops at the x, which the `end` test catches.
        if (text.empty() || ec != std::errc() || end != text.data() + text.size())
          return "want a whole number from 0 to 18446744073709551615, got " + text;
        return {};
      },
      "N");
  script->add_option("--seed", seedText, "Seed of the game's random numbers")
      ->check(wholeSeed)
      ->type_name("N")
      ->capture_default_str();
  script
      ->add_option("--profile", profile,
                   "Profile directory holding profile.db (default: a fresh temporary one)")
      ->type_name("DIR");
  script
      ->add_option("--services", services,
                   "Report scores to the online leaderboard at URL (as before `script`)")
      ->type_name("URL");
  script->add_option("--platform", platform, "Platform the game believes it runs on")
      ->check(CLI::IsMember({"desktop", "android"}))
      ->capture_default_str();

#if defined(__EMSCRIPTEN__)
  // The page's benchmark: index.html?bench=1 passes it; no one types it.
  bool benchPage = false;
  app.add_flag("--bench-page", benchPage)->group("");
#endif
  // Given `app` before the parse and kept until after it, when Parsed() tells which command was
  // chosen.
  SimulateCommand simulate(app);
  ReplayCommands replays(app);
#if !defined(__EMSCRIPTEN__)
  // A page fetches from a leaderboard server; it is none.
  ServeCommand serve(app);
#endif

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help and --version arrive as exceptions too: exit() prints their text to `out` and returns
    // 0. For real errors CLI11's various codes are folded into kExitBadInput.
    return app.exit(e, out, err) == 0 ? 0 : kExitBadInput;
  }

  std::optional<std::string> levelFile;
  // The script's own --level wins over one before the command: with `--level a.json script --level
  // b.json`, b.json is played. The counts keep an explicitly empty name apart from no option,
  // which means the built-in level.
  if (!scriptLevel.empty() || script->count("--level")) {
    levelFile = scriptLevel;
  } else if (app.count("--level")) {
    levelFile = level;
  }

#if defined(__EMSCRIPTEN__)
  if (benchPage) return RunPageBench(err);
#endif
  if (simulate.Parsed()) {
    if (simulate.Services().empty()) return simulate.Run(levelFile, out, err);
    std::string error;
    // Tries the URL before the first game, so one that cannot be used ends the run here with a
    // single message.
    SimulatedGameStart online = RecordedSimulatedGame::Starter(simulate.Services(), version, error);
    if (!online) {
      err << "holdline: --services: " << error << '\n';
      return kExitBadInput;
    }
    return simulate.Run(levelFile, out, err, std::move(online));
  }
  if (replays.Parsed()) return replays.Run(levelFile, version, out, err);
#if !defined(__EMSCRIPTEN__)
  if (serve.Parsed()) return serve.Run(levelFile, version, out, err);
#endif

  if (script->parsed()) {
    RecordedGame::Options options;
    options.version = std::string(version);
    options.session.levelFile = levelFile;
    options.session.seed = seed;
    // Unlike --level, a --profile standing before `script` is not taken over; without the script's
    // own, profileDir stays unset.
    if (script->count("--profile")) options.session.profileDir = profile;
    options.session.platform = platform == "android" ? PlatformKind::kAndroid : PlatformKind::kDesktop;
    options.session.services = services;
    options.session.openTransport = OpenServicesTransport;
    return RunScript(options, in, out, err);
  }

  SessionOptions options;
  options.levelFile = levelFile;
  // Left unset, this means different things below: RunWindow puts in the user's data folder, while
  // RunScreenshot passes it on unset and so gets a fresh temporary profile.
  if (app.count("--profile")) options.profileDir = windowProfile;
  options.services = services;
  options.openTransport = OpenServicesTransport;
  if (screenshotOption->count()) return RunScreenshot(options, screenshotFile, screenshotAfter, err);
  RecordedGame::Options window;
  window.session = options;
  window.version = std::string(version);
  window.front = ReplayFront::kWindow;
  return RunWindow(window, err);
}

}  // namespace holdline
