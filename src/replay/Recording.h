// The recording of one process's play, kept in the profile database as it happens: the header at
// start-up, then the inputs, so a process killed at any moment loses nothing the player did. The
// window writes each input as it comes; a headless run holds a command's inputs and writes them
// at Flush, before the command is answered (at most kHeldInputs wait), since its frames run back
// to back and a write each would cost more than the frame. The database's commits do not wait for
// the disk. A recording without a database is kept in memory only.
//
// A write that fails (a full disk) breaks the recording: the profile's copy now lacks something
// the game depended on, and playing it again would give another game. From then on no input
// goes to the profile, and the broken state is written with the next mark that gets through;
// until one does, the profile holds the game up to the failure and no further. The copy in
// memory stays whole.
//
// Tables (made if missing): recordings(id, header, frames, inGame, played, broken), where
// `header` is the replay header line, `frames` the frames known to have run, `inGame` whether a
// game was under way then, `played` whether one ever was and `broken` whether a write failed;
// recording_inputs(recording, frame, line), one replay event line per row in the order written.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Database.h"
#include "replay/ReplayFile.h"

namespace holdline {

class Log;

class Recording {
 public:
  // Frames between two writes of the frame count while nothing else is written, in the window: a
  // process killed in between resumes at most this many frames early. (Headless runs write it when
  // told, at Flush: their frames run back to back, and a write for each would cost more than it.)
  static constexpr uint64_t kMarkFrames = 60;
  // Inputs a headless run holds at most before it writes them with the frame count.
  static constexpr size_t kHeldInputs = 60;

  // What the profile holds of a recording.
  struct Stored {
    int64_t id = 0;
    ReplayHeader header;
    uint64_t frames = 0;  // the frames known to have run (the last mark or the last input)
    bool inGame = false;  // a game was under way at the last mark
    bool broken = false;  // a write of it failed: the profile lacks some of what was played
  };

  // Starts a recording of `header` in `db` (null: in memory only), which must outlive it. Mark
  // writes the frame count every `markFrames` frames (0: only when a game starts or ends, and the
  // inputs are then held until Flush).
  static std::unique_ptr<Recording> Start(Database* db, Log& log, ReplayHeader header, uint64_t markFrames);
  // Goes on with `stored`, whose inputs are `events`, from its last frame; `pointer` and `held`
  // are the pointer as the scene has it now.
  static std::unique_ptr<Recording> Continue(Database* db, Log& log, const Stored& stored,
                                             std::vector<ReplayEvent> events, Vec2 pointer, bool held,
                                             uint64_t markFrames);

  // The latest recording of `db` in which a game was played. Nothing when there is none or it
  // cannot be read (then `error` says why).
  static std::optional<Stored> LatestPlayed(Database& db, Log& log, std::string& error);
  // The inputs of recording `id`; nothing, with `error` naming the row, when one cannot be read or
  // its frame column and its line disagree.
  static std::optional<std::vector<ReplayEvent>> Inputs(Database& db, int64_t id, std::string& error);
  // Removes every recording except `keep` and `alsoKeep` (0 for none).
  static void RemoveAllBut(Database& db, int64_t keep, int64_t alsoKeep);
  // Removes recording `id` with its inputs.
  static void Remove(Database& db, int64_t id);

  ~Recording();
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  // What reached the game at the start of frame `frame`: kept when it carries a press, a release,
  // the pointer while it is down, the back key or a pause notification.
  void Input(uint64_t frame, const FrameInput& input);
  // The fast-forward speed chosen in frame `frame`.
  void Speed(uint64_t frame, int speed);
  // `frames` frames have run and a game is or is not under way; written when that changed and
  // every `markFrames` frames.
  void Mark(uint64_t frames, bool inGame);
  // As Mark, written now with every input held (before the process may wait for a long time).
  void Flush(uint64_t frames, bool inGame);
  // Removes this recording from the profile: its process gave way to a resumed game.
  void Discard();

  int64_t id() const { return id_; }
  const ReplayHeader& header() const { return header_; }
  const std::vector<ReplayEvent>& events() const { return events_; }
  uint64_t frames() const { return frames_; }
  // The fast-forward speed chosen last; 1 when none was.
  int speed() const { return speed_; }
  // True once the profile has no whole copy of this recording (a write failed, or it could not be
  // written at all); the one in memory is whole.
  bool Broken() const { return broken_; }

 private:
  // While broken, the frames between two tries of writing the broken state, at first and at most:
  // a full disk stays full for a while, and each try that fails costs a log line.
  static constexpr uint64_t kFirstRetryFrames = kMarkFrames;
  static constexpr uint64_t kLongestRetryFrames = 60 * kMarkFrames;

  Recording(Database* db, Log& log, ReplayHeader header, uint64_t markFrames);
  bool Prepare();
  void Append(const ReplayEvent& event);
  // Writes the inputs the profile does not have yet; false at the first that fails.
  bool WriteInputs();
  void Write(uint64_t frames, bool inGame);
  // Writes the mark row; false when the profile refused it.
  bool StoreMark(uint64_t frames, bool inGame);
  // The write of `what` failed: says so, once.
  void Break(const std::string& what);
  // Tries to write the broken state (and whether a game is under way), backing off while it fails.
  void WriteBroken(uint64_t frames, bool inGame);

  Database* db_;
  Log& log_;
  ReplayHeader header_;
  uint64_t markFrames_;
  int64_t id_ = 0;
  std::vector<ReplayEvent> events_;
  size_t writtenEvents_ = 0;  // events_ before this one are in the profile
  std::optional<Database::Statement> insert_;
  std::optional<Database::Statement> mark_;
  uint64_t frames_ = 0;
  uint64_t writtenFrames_ = 0;
  bool inGame_ = false;
  bool writtenInGame_ = false;
  bool played_ = false;
  Vec2 pointer_{};
  bool held_ = false;
  int speed_ = 1;
  bool broken_ = false;
  bool storedInGame_ = false;  // inGame as the profile has it
  bool brokenStored_ = false;  // the profile has it as broken
  uint64_t retryAt_ = 0;
  uint64_t retryFrames_ = kFirstRetryFrames;
};

}  // namespace holdline
