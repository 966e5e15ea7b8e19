// The player's profile for a headless run: the database file and the settings store on it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Database.h"
#include "platform/FileLock.h"
#include "platform/SettingsStore.h"
#include "session/TempDir.h"

namespace holdline {

class Log;

class Profile {
 public:
  // The database file's name inside the profile directory.
  static constexpr const char* kFileName = "profile.db";

  // The file whose lock marks the profile as in use, beside the database.
  static constexpr const char* kLockName = "profile.lock";

  // Opens `dir`/profile.db, making the directory and the file as needed; without `dir`, a fresh
  // temporary directory that is removed with the profile. A corrupt file is moved aside by the
  // database (with a log line). When `dir` cannot hold the profile (it cannot be made, or its
  // database cannot be opened or written) the profile is kept in memory for this run, so the game
  // still starts, NotKept() says why and one log line says that nothing will be kept. `log` must
  // outlive the profile. Nothing, with `error` set, when another process has the profile open:
  // both would record their games into it, and each would take the other's for the unfinished one.
  static std::unique_ptr<Profile> Open(const std::optional<std::string>& dir, Log& log, std::string& error);
  // A profile in memory for a run whose player's folder could not be had at all (`why`), told as
  // Open tells an unusable `dir`.
  static std::unique_ptr<Profile> Unkept(const std::string& why, Log& log);

  ~Profile();
  Profile(const Profile&) = delete;
  Profile& operator=(const Profile&) = delete;

  SettingsStore& settings() { return *settings_; }
  // The open database, or null when the profile lives in memory only.
  Database* database() { return database_.get(); }
  // The profile directory (the temporary one when none was given); empty in memory only.
  const std::string& Directory() const { return directory_; }
  // Why nothing of this run will be kept though it was meant to be; empty when the profile is
  // kept, or is temporary by choice.
  const std::string& NotKept() const { return notKept_; }

 private:
  Profile() = default;
  // Makes the store on the database, or in memory without one.
  void OpenSettings();

  // Declared first so it goes last: the database is closed before its folder is removed.
  std::unique_ptr<TempDir> temp_;
  std::string directory_;
  // Before the database, so it is let go only once the database is closed.
  std::unique_ptr<FileLock> lock_;
  std::unique_ptr<Database> database_;
  std::unique_ptr<SettingsStore> settings_;
  std::string notKept_;
};

}  // namespace holdline
