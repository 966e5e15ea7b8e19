#include "session/Profile.h"

#include <filesystem>
#include <system_error>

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
    std::error_code ec;
    fs::create_directories(folder, ec);  // a folder that cannot be made is reported by the database
    FileLock::Outcome outcome = FileLock::Outcome::kFailed;
    std::string detail;
    profile->lock_ = FileLock::Take((folder / kLockName).string(), outcome, detail);
    if (outcome == FileLock::Outcome::kHeld) {
      error = "the profile " + profile->directory_ + " is in use by another holdline" +
              (detail.empty() ? std::string() : " (process " + detail + ")") +
              "; end that one first, or play on another profile (--profile DIR)";
      return nullptr;
    }
    if (outcome == FileLock::Outcome::kFailed && fs::is_directory(folder, ec))
      log.Tagged("profile", detail + "; another holdline could open this profile at the same time");
    const std::string path = (folder / kFileName).string();
    profile->database_ = Database::Open(path, log);
    if (!profile->database_) {
      log.Tagged("profile", "no profile at " + path + "; the settings are kept in memory for this run");
      profile->directory_.clear();
    }
  }
  profile->settings_ = profile->database_ ? std::make_unique<SettingsStore>(*profile->database_)
                                          : std::make_unique<SettingsStore>();
  return profile;
}

Profile::~Profile() = default;

}  // namespace holdline
