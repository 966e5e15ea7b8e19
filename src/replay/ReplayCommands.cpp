/*
 * Registers two subcommands that share one set of option variables, then turns what was parsed
 * into RecordedGame options and hands them to the window viewer or the headless check. The CLI
 * library fills those variables during the parse, so Run has meaning only after it.
 */
#include "replay/ReplayCommands.h"

#include "replay/RecordedGame.h"
#include "replay/ReplayViewer.h"
#include "replay/Verify.h"

namespace holdline {

ReplayCommands::ReplayCommands(CLI::App& app) {
  replay_ = app.add_subcommand("replay", "Plays a saved replay again in the window (keys 1, 2, 3: speed)");
  verify_ = app.add_subcommand(
      "verify",
      "Re-simulates a saved replay headless and prints its final score, lives, wave and state hash; "
      "exit status 1 when they differ from what the replay recorded, 2 for a file that cannot be "
      "played here");
  for (CLI::App* command : {replay_, verify_}) {
    command->add_option("file", file_, "The replay file (JSON lines, see the README)")
        ->required()
        ->type_name("FILE");
    command
        ->add_option("--level", level_, "Level file the replay was played on (default: the built-in level)")
        ->type_name("FILE");
    command->add_flag("--any-build", anyBuild_,
                      "Play a replay made by another build all the same (it may come out differently)");
  }
}

int ReplayCommands::Run(const std::optional<std::string>& levelFile, std::string_view version,
                        std::ostream& out, std::ostream& err) {
  // With neither command parsed this would pick verify, so callers check Parsed() first.
  CLI::App* command = replay_->parsed() ? replay_ : verify_;
  RecordedGame::Options options;
  // count() tells a --level that was given from the empty initial level_; the subcommand's own
  // value wins over `levelFile`.
  options.session.levelFile = command->count("--level") ? std::optional<std::string>(level_) : levelFile;
  options.version = std::string(version);
  options.anyBuild = anyBuild_;
  if (command == replay_) return ReplayViewer::Run(file_, options, err);
  return RunVerify(file_, options, out, err);
}

}  // namespace holdline
