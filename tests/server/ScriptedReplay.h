// A replay of a game played by `holdline script` commands in this process: what the server's
// tests and its load test send it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "automation/ScriptRunner.h"
#include "automation/Snapshot.h"
#include "replay/RecordedGame.h"

namespace holdline {

// The replay file's text of a fresh game on the built-in level with `seed`, released as
// `version`, after `commands`; empty when the game cannot start.
inline std::string ScriptedReplay(const std::string& version, uint64_t seed,
                                  const std::vector<std::string>& commands) {
  RecordedGame::Options options;
  options.version = version;
  options.inProfile = false;
  options.session.seed = seed;
  options.session.logEcho = false;
  std::string error;
  std::unique_ptr<RecordedGame> game = RecordedGame::Start(options, error);
  if (!game) return {};
  Snapshot snapshot(game->session().scene());
  ScriptRunner runner(game->session().scene(), snapshot);
  for (const std::string& line : commands) runner.Reply(line);
  return ReplayText(game->CurrentReplay());
}

}  // namespace holdline
