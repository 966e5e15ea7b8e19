// The `replay` and `verify` subcommands of the command line: their options, and what they run.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace holdline {

class ReplayCommands {
 public:
  // Adds `replay FILE` and `verify FILE` with their options to `app`; the options are read into
  // this object, which must outlive the parse.
  explicit ReplayCommands(CLI::App& app);

  // Whether the command line chose one of them.
  bool Parsed() const { return replay_->parsed() || verify_->parsed(); }
  // Runs the chosen one; `levelFile` is a --level given before the subcommand, used when the
  // subcommand has none, and `version` the release. Returns the exit status.
  int Run(const std::optional<std::string>& levelFile, std::string_view version, std::ostream& out,
          std::ostream& err);

 private:
  CLI::App* replay_ = nullptr;
  CLI::App* verify_ = nullptr;
  std::string file_;
  std::string level_;
  bool anyBuild_ = false;
};

}  // namespace holdline
