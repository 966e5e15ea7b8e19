#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "app/GameSession.h"
#include "app/ScreenshotWriter.h"
#include "app/ScriptRunner.h"
#include "app/SimulateCommand.h"
#include "app/Snapshot.h"
#include "app/WindowGame.h"
#include "platform/sdl/FrontEnd.h"
#include "platform/sdl/UserDataFolder.h"

namespace holdline {
namespace {

// No display or no font: the game cannot be shown.
constexpr int kExitNoWindow = 1;

int RunScript(const SessionOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  std::string error;
  std::unique_ptr<GameSession> session = GameSession::Start(options, error);
  if (!session) {
    err << "holdline: " << error << '\n';
    return kExitBadInput;
  }
  Snapshot snapshot(session->scene(), &session->gameServices());
  ScriptRunner runner(session->scene(), snapshot);
  return runner.Run(in, out);
}

int RunWindow(SessionOptions options, std::ostream& err) {
  if (!options.profileDir) {
    const std::string folder = UserDataFolder();
    if (!folder.empty()) options.profileDir = folder;
  }
  std::string error;
  std::unique_ptr<GameSession> session = GameSession::Start(options, error);
  if (!session) {
    err << "holdline: " << error << '\n';
    return kExitBadInput;
  }
  std::unique_ptr<FrontEnd> front = FrontEnd::Open({}, session->scene().log(), error);
  if (!front) {
    err << "holdline: " << error << '\n';
    return kExitNoWindow;
  }
  WindowGame game(*session, *front);
  return game.Run();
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
      "level file or command line.");
  app.set_version_flag("--version", "holdline " + std::string(version));
  std::string level;
  app.add_option("--level", level, "Level file to play (default: the built-in level)")->type_name("FILE");
  std::string windowProfile;
  app.add_option("--profile", windowProfile,
                 "Profile directory holding profile.db (default: the user's data folder; a fresh "
                 "temporary one with --screenshot)")
      ->type_name("DIR");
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
  std::string seedText = "1";
  // CLI11 would wrap "-1" and an overflow silently into an unsigned value: the seed is read here.
  const CLI::Validator wholeSeed(
      [&seed](std::string& text) -> std::string {
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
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
  script->add_option("--platform", platform, "Platform the game believes it runs on")
      ->check(CLI::IsMember({"desktop", "android"}))
      ->capture_default_str();

  SimulateCommand simulate(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e, out, err) == 0 ? 0 : kExitBadInput;
  }

  std::optional<std::string> levelFile;
  if (!scriptLevel.empty() || script->count("--level")) {
    levelFile = scriptLevel;
  } else if (app.count("--level")) {
    levelFile = level;
  }

  if (simulate.Parsed()) return simulate.Run(levelFile, out, err);

  if (script->parsed()) {
    SessionOptions options;
    options.levelFile = levelFile;
    options.seed = seed;
    if (script->count("--profile")) options.profileDir = profile;
    options.platform = platform == "android" ? PlatformKind::kAndroid : PlatformKind::kDesktop;
    return RunScript(options, in, out, err);
  }

  SessionOptions options;
  options.levelFile = levelFile;
  if (app.count("--profile")) options.profileDir = windowProfile;
  if (screenshotOption->count()) return RunScreenshot(options, screenshotFile, screenshotAfter, err);
  return RunWindow(options, err);
}

}  // namespace holdline
