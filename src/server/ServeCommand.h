// The `serve` subcommand of the command line: its options, and running the leaderboard server
// until SIGINT or SIGTERM.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "server/ServerLimits.h"

namespace holdline {

class ServeCommand {
 public:
  // Adds `serve` and its options to `app`; the options are read into this object, which must
  // outlive the parse.
  explicit ServeCommand(CLI::App& app);

  bool Parsed() const { return command_->parsed(); }
  // Serves; `levelFile` is a --level given before the subcommand, `version` the release. Prints
  // "listening on http://HOST:PORT" on `out` once it listens; a request log and the server's
  // messages on `err`. Returns the exit status: 0 after a signal, 2 for a refused option or store.
  int Run(const std::optional<std::string>& levelFile, std::string_view version, std::ostream& out,
          std::ostream& err);

 private:
  CLI::App* command_ = nullptr;
  std::string db_;
  std::string postgres_;
  std::string listen_ = "127.0.0.1:8787";
  std::vector<std::string> origins_;
  std::vector<std::string> alsoProves_;
  std::string level_;
  int postgresConnections_ = 8;
  bool quiet_ = false;
  ServerLimits limits_;
};

// "HOST:PORT" or "[IPV6]:PORT" read into its parts; false with `error` set for anything else.
bool ParseListenAddress(const std::string& text, std::string& host, int& port, std::string& error);

}  // namespace holdline
