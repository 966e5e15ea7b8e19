/*
 * Turns the command line into a running leaderboard server and takes it down again on a signal.
 * The constructor binds each option to a member, and Run then builds the server in layers: SQL
 * driver, score store, replay prover, API, HTTP server. Whatever can be refused (address,
 * database, level, port) is checked on the way and ends Run with a message and a bad-input status
 * before anything is served. The layers are locals that lean on the earlier ones, so their order
 * of declaration is also what makes them end in the right order.
 */
#include "server/ServeCommand.h"

#include <pthread.h>
#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/sdl/UserDataFolder.h"
#include "server/HttpServer.h"
#include "server/PlayerToken.h"
#include "server/PostgresDriver.h"
#include "server/SqliteDriver.h"
#include "session/ExitStatus.h"

namespace holdline {

ServeCommand::ServeCommand(CLI::App& app) {
  command_ = app.add_subcommand(
      "serve",
      "The online leaderboard: accepts a score only with the replay that proves it, re-simulated "
      "here (see the README)");
  CLI::Option* db =
      command_
          ->add_option("--db", db_,
                       "SQLite database file (default: leaderboard.db in the user's data folder)")
          ->type_name("FILE");
  CLI::Option* postgres = command_->add_option(
      "--postgres", postgres_,
      "PostgreSQL connection URL instead of SQLite (also read from HOLDLINE_POSTGRES_URL; keep "
      "the password in PGPASSWORD or ~/.pgpass, not in the URL)");
  postgres->type_name("URL")->envname("HOLDLINE_POSTGRES_URL");
  // One store per server: giving both options is a parse error, so Run need not choose between
  // them.
  db->excludes(postgres);
  command_->add_option("--postgres-connections", postgresConnections_, "Connections to PostgreSQL")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  command_->add_option("--listen", listen_, "Address and port to listen on (port 0: any free one)")
      ->type_name("HOST:PORT")
      ->capture_default_str();
  command_
      ->add_option("--allow-origin", origins_, "A page origin browsers may call from (CORS); repeat for more")
      ->type_name("ORIGIN");
  command_
      ->add_option("--also-prove", alsoProves_,
                   "Another build (16 hex digits) whose replays are played here too: one that simulates as "
                   "this one does, such as the page's (see the README); repeat for more")
      ->type_name("BUILD")
      ->check(CLI::Validator(
          [](const std::string& build) {
            // A CLI11 validator answers with an empty string to accept and a message to refuse.
            // Upper-case digits are refused rather than converted, so the text keeps one spelling
            // per build.
            const bool hex =
                build.size() == 16 && build.find_first_not_of("0123456789abcdef") == std::string::npos;
            return hex ? std::string()
                       : "a build is 16 hex digits (lower case), as `holdline --version` shows it";
          },
          "BUILD"));
  command_->add_option("--level", level_, "Level the replays are played on (default: the built-in level)")
      ->type_name("FILE");
  // The options write straight into limits_, and capture_default_str takes the value held there at
  // this moment for the help text, so a default changed in ServerLimits shows up without an edit
  // here.
  ServerLimits& l = limits_;
  command_->add_option("--max-body", l.maxBodyBytes, "Largest request body in bytes (413 above)")
      ->check(CLI::Range(size_t{1024}, size_t{256} << 20))
      ->capture_default_str();
  command_->add_option("--timeout", l.socketTimeoutSeconds, "Seconds a socket read or write may wait")
      ->check(CLI::Range(1, 300))
      ->capture_default_str();
  command_->add_option("--threads", l.httpThreads, "Threads serving connections")
      ->check(CLI::Range(1, 1024))
      ->capture_default_str();
  command_->add_option("--workers", l.proofWorkers, "Re-simulations run at once")
      ->check(CLI::Range(1, 256))
      ->capture_default_str();
  command_->add_option("--queue", l.proofQueue, "Re-simulations that may wait (503 past it)")
      ->check(CLI::Range(0, 100000))
      ->capture_default_str();
  command_->add_option("--max-frames", l.maxReplayFrames, "Longest replay played again, in frames")
      ->check(CLI::Range(uint64_t{1}, uint64_t{100000000}))
      ->capture_default_str();
  command_->add_option("--proof-seconds", l.proofSeconds, "Wall seconds one re-simulation may take")
      ->check(CLI::Range(0.1, 3600.0))
      ->capture_default_str();
  command_
      ->add_option("--rate-address", l.addressRatePerSecond, "Requests per second per address (0: no limit)")
      ->check(CLI::Range(0.0, 1e9))
      ->capture_default_str();
  command_->add_option("--burst-address", l.addressBurst, "Requests an address may send at once")
      ->check(CLI::Range(1.0, 1e9))
      ->capture_default_str();
  command_
      ->add_option("--rate-player", l.playerRatePerSecond,
                   "Submissions and name changes per second per player (0: no limit)")
      ->check(CLI::Range(0.0, 1e9))
      ->capture_default_str();
  command_->add_option("--burst-player", l.playerBurst, "Submissions a player may send at once")
      ->check(CLI::Range(1.0, 1e9))
      ->capture_default_str();
  command_
      ->add_option("--rate-register", l.registerRatePerSecond,
                   "New players per second per address (0: no limit)")
      ->check(CLI::Range(0.0, 1e9))
      ->capture_default_str();
  command_->add_option("--burst-register", l.registerBurst, "New players an address may make at once")
      ->check(CLI::Range(1.0, 1e9))
      ->capture_default_str();
  command_->add_flag("--quiet", quiet_, "No request log");
}

bool ParseListenAddress(const std::string& text, std::string& host, int& port, std::string& error) {
  // The last colon splits the text, since an IPv6 host has colons of its own: "[::1]:8787" gives
  // "[::1]" and "8787". A colon in first place means there is no host.
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    error = "--listen: want HOST:PORT, got " + text;
    return false;
  }
  host = text.substr(0, colon);
  // The brackets only fence off the port and are not part of the address: "[::1]" becomes "::1".
  // Run puts them back when it prints the URL.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  const std::string portText = text.substr(colon + 1);
  const auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
  // from_chars stops at the first character it cannot use, so the check on end is what refuses
  // "80x". It also accepts a minus sign, hence the lower bound. When this fails, host has already
  // been written, and port may have been.
  if (portText.empty() || ec != std::errc() || end != portText.data() + portText.size() || port < 0 ||
      port > 65535) {
    error = "--listen: want a port from 0 to 65535, got " + portText;
    return false;
  }
  return true;
}

int ServeCommand::Run(const std::optional<std::string>& levelFile, std::string_view version,
                      std::ostream& out, std::ostream& err) {
  // Log lines can come from several threads at once; the lock keeps each one whole. The mutex and
  // log are declared before the objects that are given log, so they outlive them.
  std::mutex logMutex;
  auto log = [&](const std::string& line) {
    std::lock_guard lock(logMutex);
    err << "[serve] " << line << std::endl;
  };
  std::string host, error;
  int port = 0;
  if (!ParseListenAddress(listen_, host, port, error)) {
    err << "holdline: " << error << '\n';
    return kExitBadInput;
  }
  if (!StartTokenCrypto()) {
    err << "holdline: libsodium cannot start\n";
    return kExitBadInput;
  }

  std::unique_ptr<SqlDriver> driver;
  if (!postgres_.empty()) {
    driver = PostgresDriver::Open(postgres_, postgresConnections_, error);
  } else {
    // Only when neither database option was given. The file name is appended as is, so the folder
    // has to end with its separator.
    if (db_.empty()) {
      std::string why;
      const std::string folder = UserDataFolder(why);
      if (folder.empty()) {
        err << "holdline: there is no data folder for the leaderboard (" << why
            << "): give the database with --db FILE\n";
        return kExitBadInput;
      }
      db_ = folder + "leaderboard.db";
    }
    driver = SqliteDriver::Open(db_, error);
  }
  // Without a driver, error still holds the reason its Open gave, so one branch below reports
  // either failure.
  std::unique_ptr<ScoreStore> store = driver ? ScoreStore::Open(std::move(driver), error) : nullptr;
  if (!store) {
    err << "holdline: " << error << '\n';
    return kExitBadInput;
  }

  RecordedGame::Options game;
  game.version = std::string(version);
  // A --level after `serve` wins over one given before it. count tells whether the option was
  // given at all, which the text in level_ cannot.
  game.session.levelFile = command_->count("--level") ? std::optional<std::string>(level_) : levelFile;
  // The loaded level is dropped again: this is a trial that turns a bad file into a startup
  // message instead of a failure at the first replay.
  if (const LoadResult level = GameSession::LoadLevelFor(game.session.levelFile); !level) {
    err << "holdline: " << level.error << '\n';
    return kExitBadInput;
  }

  // Signals are taken by one thread of their own (blocked everywhere else, before any other
  // thread starts), which stops the server: nothing runs inside a signal handler.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // A new thread inherits the mask of the one that starts it, so this has to stay above the prover
  // and everything after it. The signals must also be blocked for sigtimedwait to collect them;
  // otherwise their default action would end the process.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  ReplayProver prover(game, limits_, alsoProves_);
  LeaderboardApi::Options apiOptions;
  apiOptions.limits = limits_;
  apiOptions.allowOrigins = {origins_.begin(), origins_.end()};
  // Whole seconds since 1970, the unit StoredScore::created is kept in.
  apiOptions.clock = [] {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  apiOptions.log = log;
  LeaderboardApi api(*store, prover, apiOptions);
  HttpServer http(api, limits_, log, !quiet_);
  if (!http.Bind(host, port, error)) {
    err << "holdline: " << error << '\n';
    return kExitBadInput;
  }
  // Declared after http, which it refers to: the jthread is destroyed first, and its destructor
  // waits for the thread to end.
  std::jthread stopper([&http, stopSignals](std::stop_token stop) {
    // A signal, or the end of Serve (a zero timeout poll keeps the thread from outliving it).
    const timespec tick{0, 200'000'000};
    while (!stop.stop_requested()) {
      // A positive result is the signal's number; a timeout gives -1 and the loop looks at the
      // stop request again, so a stop is noticed within about 0.2 seconds.
      if (sigtimedwait(&stopSignals, nullptr, &tick) > 0) {
        http.Stop();
        return;
      }
    }
  });
  std::string builds = prover.Build().Describe();
  for (const std::string& other : alsoProves_) builds += " or build " + other;
  log("storing in " + store->Describe() + "; replays must come from " + builds);
  out << "listening on http://" << (host.find(':') != std::string::npos ? "[" + host + "]" : host) << ":"
      << http.Port() << std::endl;
  http.Serve();
  // Ends the stopper when Serve returned without a signal; after a signal that thread has already
  // finished and this does nothing.
  stopper.request_stop();
  log("stopped");
  return 0;
}

}  // namespace holdline
