// The `simulate` subcommand of the command line: its options, and running the simulator.
#pragma once

#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "bots/Simulator.h"

namespace holdline {

class SimulateCommand {
 public:
  // Adds `simulate` and its options to `app`; the options are read into this object, which must
  // outlive the parse.
  explicit SimulateCommand(CLI::App& app);

  // Whether the command line chose `simulate`.
  bool Parsed() const { return command_->parsed(); }
  // The online leaderboard --services names, or empty.
  const std::string& Services() const { return services_; }
  // Runs the games, each started by `startGame` when given; `levelFile` is a --level given before
  // the subcommand, used when the subcommand has none. Lines to `out`, messages to `err`; returns
  // the exit status (2 for a refused level).
  int Run(const std::optional<std::string>& levelFile, std::ostream& out, std::ostream& err,
          SimulatedGameStart startGame = {});

 private:
  CLI::App* command_ = nullptr;
  SimulateOptions options_;
  std::string level_;
  std::string seed_ = "1";
  std::string difficulty_ = "normal";
  std::string services_;
};

}  // namespace holdline
