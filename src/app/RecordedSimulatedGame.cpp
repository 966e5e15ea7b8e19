/*
 * Plays simulator games as recorded games that report to a leaderboard. Starter checks the URL,
 * makes the one profile folder and returns a function that starts a game on each call; Finish then
 * waits for that game's submission and turns its outcome into JSON.
 */
#include "app/RecordedSimulatedGame.h"

#ifdef __EMSCRIPTEN__
#include "platform/fetch/FetchTransport.h"
#else
#include "platform/http/HttplibTransport.h"
#endif

namespace holdline {

std::unique_ptr<HttpTransport> OpenServicesTransport(const std::string& url, std::string& error) {
#ifdef __EMSCRIPTEN__
  return FetchTransport::Open(url, error);
#else
  return HttplibTransport::Open(url, error);
#endif
}

SimulatedGameStart RecordedSimulatedGame::Starter(const std::string& url, std::string_view version,
                                                  std::string& error) {
  // The transport is dropped at once: opening it only shows whether the URL can be used.
  if (!OpenServicesTransport(url, error)) return {};
  // Shared with the returned function, whose copies keep the folder in being between games.
  std::shared_ptr<TempDir> profile = TempDir::Make("holdline-simulate-", error);
  if (!profile) return {};
  return [url, version = std::string(version), profile](const SessionOptions& session,
                                                        std::string& why) -> std::unique_ptr<SimulatedGame> {
    RecordedGame::Options options;
    options.session = session;
    options.session.profileDir = profile->Path();
    options.session.services = url;
    options.session.openTransport = OpenServicesTransport;
    options.version = version;
    // A bot's thousands of inputs stay in memory; the replay is taken from there.
    options.inProfile = false;
    std::unique_ptr<RecordedGame> game = RecordedGame::Start(options, why);
    if (!game) return nullptr;
    return std::unique_ptr<SimulatedGame>(new RecordedSimulatedGame(std::move(game)));
  };
}

nlohmann::ordered_json RecordedSimulatedGame::Finish() {
  OnlineGameServices* online = game_->session().onlineServices();
  // Becomes a JSON null: this session has no online services to wait for.
  if (!online) return nullptr;
  if (online->Queued() == 0) return {{"status", 0}, {"error", "no score was reported"}};
  const bool answered = online->Drain(std::chrono::seconds(kAnswerSeconds));
  const OnlineGameServices::Outcome& o = online->LastOutcome();
  nlohmann::ordered_json line{{"status", o.status}};
  if (!o.scoreId.empty()) line["score"] = o.scoreId;
  if (o.rank > 0) line["rank"] = o.rank;
  // An error from the services takes precedence; the timeout text fills in only when they gave
  // none.
  if (!answered && o.error.empty())
    line["error"] = "no answer within " + std::to_string(kAnswerSeconds) + " s";
  if (!o.error.empty()) line["error"] = o.error;
  return line;
}

}  // namespace holdline
