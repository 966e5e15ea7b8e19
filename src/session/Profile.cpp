/*
 * Settles where a run keeps its settings: in a database in the given folder, in one in a fresh
 * temporary folder, or in memory. The order is folder, lock, database, store. The lock is tried
 * before the database is opened, so a profile held elsewhere is refused with its database
 * unopened. The store comes last because it is built on whatever database is left. A held lock is
 * the one outcome that returns no profile.
 */
#include "session/Profile.h"

#include <filesystem>
#include <system_error>

#include "platform/FilePath.h"
#include "platform/Format.h"
#include "platform/Log.h"

namespace holdline {

std::unique_ptr<Profile> Profile::Open(const std::optional<std::string>& dir, Log& log, std::string& error) {
  namespace fs = std::filesystem;
  std::unique_ptr<Profile> profile(new Profile);
  if (dir) {
    profile->directory_ = *dir;
  } else {
    std::string why;
    profile->temp_ = TempDir::Make("holdline-profile-", why);
    if (profile->temp_) {
      profile->directory_ = profile->temp_->Path();
    } else {
      log.Tagged("profile", why + "; the settings are kept in memory for this run");
    }
  }
  if (!profile->directory_.empty()) {
    const fs::path folder(profile->directory_);
    const std::string path = (folder / kFileName).string();
    std::string unlocked;  // why the profile could not be locked, when it could not
    // A NUL would name another folder: the database refuses the path before anything is made.
    if (FilePathProblem(profile->directory_).empty()) {
      std::error_code ec;
      fs::create_directories(folder, ec);  // a folder that cannot be made is reported by the database
      FileLock::Outcome outcome = FileLock::Outcome::kFailed;
      std::string detail;
      profile->lock_ = FileLock::Take((folder / kLockName).string(), outcome, detail);
      // With detail "4711" the message reads "(process 4711)"; with an empty one the brackets are
      // left out.
      if (outcome == FileLock::Outcome::kHeld) {
        error = "the profile " + Excerpt(profile->directory_) + " is in use by another holdline" +
                (detail.empty() ? std::string() : " (process " + detail + ")") +
                "; end that one first, or play on another profile (--profile DIR)";
        return nullptr;
      }
      // Noted only if the folder exists; without one the database fails too and gives its own
      // reason.
      if (outcome == FileLock::Outcome::kFailed && fs::is_directory(folder, ec)) unlocked = detail;
    }
    profile->database_ = Database::Open(path, log);
    std::string why;
    if (profile->database_ && !profile->database_->Writable(why)) {
      // From here an unwritable database counts as none, so both failures share the fallbacks
      // below.
      profile->database_.reset();
      why = Excerpt(path) + " cannot be written: " + why;
    } else if (!profile->database_) {
      why = "no profile can be opened at " + Excerpt(path);
    }
    // The player's own folder must say that nothing is kept; a temporary one was never meant to.
    if (!profile->database_ && dir) return Unkept(why, log);
    if (!profile->database_) {
      log.Tagged("profile", why + "; the settings are kept in memory for this run");
      // Keeps Directory() empty for a profile in memory; the temporary folder itself stays until
      // the profile goes.
      profile->directory_.clear();
    } else if (!unlocked.empty()) {
      log.Tagged("profile", unlocked + "; another holdline could open this profile at the same time");
    }
  }
  profile->OpenSettings();
  return profile;
}

std::unique_ptr<Profile> Profile::Unkept(const std::string& why, Log& log) {
  std::unique_ptr<Profile> profile(new Profile);
  profile->notKept_ = why;
  log.Tagged("profile", "nothing of this run will be kept: " + why +
                            "; the settings, scores and achievements live in memory until it ends");
  profile->OpenSettings();
  return profile;
}

void Profile::OpenSettings() {
  settings_ = database_ ? std::make_unique<SettingsStore>(*database_) : std::make_unique<SettingsStore>();
}

Profile::~Profile() = default;

}  // namespace holdline
