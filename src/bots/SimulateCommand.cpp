/*
 * Turns the `simulate` command line into one Simulator run. The constructor binds each option to a
 * member, so parsing writes straight into this object; Run comes after the parse, resolves what is
 * still text or has a fallback, and hands the collected options to Simulator::Create.
 */
#include "bots/SimulateCommand.h"

#include <charconv>

#include "session/ExitStatus.h"

namespace holdline {

SimulateCommand::SimulateCommand(CLI::App& app) {
  command_ = app.add_subcommand(
      "simulate",
      "Headless bot games as fast as the machine allows: one JSON line per game and a summary line "
      "(see the README)");
  command_->add_option("--level", level_, "Level file to play (default: the built-in level)")
      ->type_name("FILE");
  command_->add_option("--bot", options_.bot, "Who plays: builds nothing, random actions, or a greedy maze")
      ->check(CLI::IsMember({"none", "random", "greedy"}))
      ->capture_default_str();
  command_->add_option("--games", options_.games, "Games to play")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  // Read by hand, as for `script`: CLI11 would wrap "-1" into an unsigned value.
  command_->add_option("--seed", seed_, "Seed of the first game; game i is played with seed + i")
      ->check(CLI::Validator(
          [this](std::string& text) -> std::string {
            // from_chars takes neither a minus sign nor leading blanks for an unsigned type, and
            // reports overflow through `ec`. The number lands directly in options_.seed; seed_
            // holds just the text. Without --seed this check does not run, so the default of
            // options_.seed and the "1" in seed_ must agree.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), options_.seed);
            // Comparing `end` refuses trailing characters: "12x" parses as 12 but stops at the x.
            if (text.empty() || ec != std::errc() || end != text.data() + text.size())
              return "want a whole number from 0 to 18446744073709551615, got " + text;
            return {};
          },
          "N"))
      ->type_name("N")
      ->capture_default_str();
  command_->add_option("--difficulty", difficulty_, "easy, normal or hard (or 0, 1, 2)")
      ->check(CLI::IsMember({"easy", "normal", "hard", "0", "1", "2"}))
      ->type_name("D")
      ->capture_default_str();
  command_
      ->add_option("--services", services_,
                   "Submit each game's score, with its replay, to the online leaderboard at URL "
                   "(`holdline serve`); the game's line then tells what the server answered")
      ->type_name("URL");
}

int SimulateCommand::Run(const std::optional<std::string>& levelFile, std::ostream& out, std::ostream& err,
                         SimulatedGameStart startGame) {
  options_.startGame = std::move(startGame);
  // A --level after the subcommand wins over the one given before it.
  options_.levelFile = command_->count("--level") ? std::optional<std::string>(level_) : levelFile;
  // Name and digit lead to the same index: "hard" and "2" both give 2.
  for (int d = 0; d < 3; ++d)
    if (difficulty_ == Simulator::kDifficulties[d] || difficulty_ == std::to_string(d))
      options_.difficulty = d;
  std::string error;
  std::unique_ptr<Simulator> simulator = Simulator::Create(options_, error);
  if (!simulator) {
    err << "holdline: " << error << '\n';
    return kExitBadInput;
  }
  return simulator->Run(out);
}

}  // namespace holdline
