// Fuzzes the automation protocol: each line of the input is parsed, and answered by a runner on
// one headless game kept for the whole run, as `holdline script` would answer it. Commands that
// would run many frames or write files are only parsed, so every input stays quick; what a line
// may do to the game is bounded by the parser's own limits anyway.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "automation/ScriptCommand.h"
#include "automation/ScriptRunner.h"
#include "automation/Snapshot.h"
#include "session/GameSession.h"

namespace {

// The game the lines play on: made once, as libFuzzer calls the target many times a second.
struct Game {
  Game() {
    holdline::SessionOptions options;
    options.logEcho = false;
    std::string error;
    session = holdline::GameSession::Start(options, error);
    snapshot = std::make_unique<holdline::Snapshot>(session->scene(), &session->gameServices());
    runner = std::make_unique<holdline::ScriptRunner>(session->scene(), *snapshot);
  }
  std::unique_ptr<holdline::GameSession> session;
  std::unique_ptr<holdline::Snapshot> snapshot;
  std::unique_ptr<holdline::ScriptRunner> runner;
};

bool Quick(const holdline::ScriptCommand& c) {
  using Kind = holdline::ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::kAdvance:
      return c.seconds * 60.0 <= 2.0;
    case Kind::kFrames:
      return c.count <= 2;
    case Kind::kDrag:
      return c.seconds * 60.0 <= 2.0;
    case Kind::kScreenshot:
    case Kind::kSaveReplay:
    case Kind::kQuit:
      return false;
    default:
      return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Game game;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  while (!input.empty()) {
    const size_t end = input.find('\n');
    const std::string_view line = input.substr(0, end);
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    const holdline::ScriptCommandResult parsed = holdline::ParseScriptCommand(line);
    if (!parsed && parsed.error.empty()) __builtin_trap();  // a refusal always says why
    if (parsed && !Quick(*parsed.command)) continue;
    const nlohmann::ordered_json reply = game.runner->Reply(line);
    // Every reply is one JSON object that says whether it worked, and can be written out.
    if (!reply.is_object() || !reply.contains("ok")) __builtin_trap();
    (void)reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  }
  return 0;
}
