// One process's game as the player plays it: the session, recorded from start-up into the
// profile, with the main menu's Continue control offered when the profile's last game was left
// unfinished (it ended neither by game over, win, restart nor a return to the main menu).
//
// Resuming re-simulates that game headless on a fresh session, from its start-up to its last
// recorded frame, with the settings it started with and the services muted; then play goes on
// with the profile's settings and services, and its recording goes on too, so a second kill
// resumes as well. Nothing is written when a RecordedGame goes: everything was written as it
// happened, so dropping one is what a killed process does.
//
// A recording the profile has no whole copy of (a write failed) is never offered: the main menu
// says so where Continue would be. The player of such a game is told once, on the screen in the
// window and in every reply of `holdline script` from then on.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "replay/AppControls.h"
#include "replay/BuildIdentity.h"
#include "replay/Recording.h"
#include "replay/ReplayFile.h"
#include "replay/Replayer.h"
#include "session/GameSession.h"

namespace holdline {

class ScriptRunner;

class RecordedGame {
 public:
  struct Options {
    SessionOptions session;
    std::string version;  // the release (what --version shows)
    ReplayFront front = ReplayFront::kScript;
    // Plays a recording of another build again all the same (it may then come out differently).
    bool anyBuild = false;
    // False: the recording is kept in memory only, never in the profile (a bot's game with its
    // thousands of inputs need not wait for the disk); nothing is then offered either.
    bool inProfile = true;
  };

  // Starts the session and its recording; Continue is shown when the profile's last game can be
  // resumed here, and a game that cannot (another build, level or front) is named in a log line.
  // A profile that keeps nothing (Profile::NotKept) is said on the main menu in Continue's place.
  // Nothing, with `error` set, when the session cannot start (a refused level file, a profile in
  // use by another process).
  static std::unique_ptr<RecordedGame> Start(const Options& options, std::string& error);

  // A resume under way: the unfinished game re-simulated a slice at a time, so a window can draw
  // its progress in between. Dropping it gives the resume up; the unfinished game then stays on
  // offer.
  class Resumption {
   public:
    ~Resumption();
    // Re-simulates at most `frames` more frames; false once every recorded frame has run.
    bool Step(uint64_t frames);
    // The share of the recorded frames run, from 0 to 1.
    double Progress() const;
    // Ends the re-simulation (running what is left) and returns the resumed game, which plays on
    // with the profile's settings and services and goes on recording.
    std::unique_ptr<RecordedGame> Finish();

   private:
    friend class RecordedGame;
    Resumption(std::unique_ptr<RecordedGame> game, Recording::Stored stored, std::vector<ReplayEvent> events);

    std::unique_ptr<RecordedGame> game_;
    Recording::Stored stored_;
    std::vector<ReplayEvent> events_;
    std::unique_ptr<Replayer> replayer_;
  };

  // Replaces `offering`, whose Continue was pressed, by the unfinished game it offered, set up to
  // be re-simulated from its start-up to its last recorded frame. Nothing, with `error` set, when
  // the recording cannot be read; it is then removed from the profile, so it is not offered again.
  static std::unique_ptr<Resumption> BeginResume(std::unique_ptr<RecordedGame> offering, std::string& error);
  // BeginResume and Finish in one go.
  static std::unique_ptr<RecordedGame> Resume(std::unique_ptr<RecordedGame> offering, std::string& error);

  // A session built as the process of `header` built its own, for playing `frames` frames of its
  // inputs again: the header's seed, platform, screen and start-up settings (in memory), the
  // services muted, the app's controls as they were but without actions, nothing recorded.
  // Refused, with `error` naming what differs, for a header of another build or level, and for
  // more frames than a recording on its level may run (Replayer::MaxFrames).
  static std::unique_ptr<RecordedGame> Replica(const ReplayHeader& header, uint64_t frames,
                                               const Options& options, std::string& error);

  // Why a game recorded under `header` cannot be played again under `options`; empty when it can.
  // `sameFront`: it must have been played in the same front (to be resumed in it). `label`, if
  // given, gets the reason in a few words for the main menu.
  static std::string Refusal(const ReplayHeader& header, const Options& options, bool sameFront,
                             std::string* label = nullptr);
  // Why a recording of `frames` frames is not played again on `level`; empty when it may be.
  static std::string FramesRefusal(uint64_t frames, const LevelData& level, std::string* label = nullptr);

  ~RecordedGame();
  RecordedGame(const RecordedGame&) = delete;
  RecordedGame& operator=(const RecordedGame&) = delete;

  GameSession& session() { return *session_; }
  // True once the player pressed Continue: the scene has asked to quit, and Resume replaces it.
  bool ResumeRequested() const { return resumeRequested_; }
  // Whether Continue was offered at start-up.
  bool ContinueOffered() const { return offered_.has_value(); }
  // The fast-forward speed chosen last (1 when none was).
  int Speed() const;
  // The window's fast-forward speed changed to `speed` in the frame that just ran.
  void SpeedChanged(int speed);
  // Writes the frames reached now (call before waiting for the player or the next command).
  void Flush();
  // What a script is told in every reply once this game's recording no longer reaches the
  // profile; empty while it does.
  std::string Warning() const;
  // Hooks `runner` to this game as `holdline script` runs it: save-replay saves this game's
  // replay, and after every command the recording is flushed and the reply carries the warning,
  // if there is one. The runner must not outlive this game.
  void Serve(ScriptRunner& runner);
  // Everything recorded so far, with what the game has come to now as its result.
  Replay CurrentReplay();
  // Writes CurrentReplay() to `path`; false with `error` set when it cannot.
  bool SaveReplay(const std::string& path, std::string& error);

 private:
  explicit RecordedGame(Options options) : options_(std::move(options)) {}
  // Builds the app's controls with this game's actions and hooks the recording into the frames.
  void Wire(const ReplayHeader& header);
  bool SaveReplayInProfile();
  // Once the recording broke, shows the player so, once.
  void TellIfBroken();

  Options options_;
  // First, so it goes last: everything below works on its scene or its profile.
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<AppControls> controls_;
  std::unique_ptr<Recording> recording_;
  std::optional<Recording::Stored> offered_;  // the unfinished game Continue offers
  // The main menu's line in Continue's place: why the last unfinished game is not offered, or
  // that nothing of this run will be kept, shortly.
  std::string unavailable_;
  bool resumeRequested_ = false;
  bool live_ = true;  // false while re-simulating: the controls' actions then do nothing
  bool toldBroken_ = false;
  // Replays the online back end asked for in this frame, handed over at its end.
  std::vector<std::function<void(std::string)>> replaysWanted_;
};

}  // namespace holdline
