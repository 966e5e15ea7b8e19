#include "session/Profile.h"

#include <filesystem>

#include "platform/Format.h"
#include "platform/Log.h"

namespace holdline {

std::unique_ptr<Profile> Profile::Open(const std::optional<std::string>& dir, Log& log) {
  std::unique_ptr<Profile> profile(new Profile);
  if (dir) {
    profile->directory_ = *dir;
  } else {
    std::string error;
    profile->temp_ = TempDir::Make("holdline-profile-", error);
    if (profile->temp_) {
      profile->directory_ = profile->temp_->Path();
    } else {
      log.Tagged("profile", error + "; the settings are kept in memory for this run");
    }
  }
  if (!profile->directory_.empty()) {
    const std::string path = (std::filesystem::path(profile->directory_) / kFileName).string();
    profile->database_ = Database::Open(path, log);
    std::string why;
    if (profile->database_ && !profile->database_->Writable(why)) {
      profile->database_.reset();
      why = Excerpt(path) + " cannot be written: " + why;
    } else if (!profile->database_) {
      why = "no profile can be opened at " + Excerpt(path);
    }
    // The player's own folder must say that nothing is kept; a temporary one was never meant to.
    if (!profile->database_ && dir) return Unkept(why, log);
    if (!profile->database_) {
      log.Tagged("profile", why + "; the settings are kept in memory for this run");
      profile->directory_.clear();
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
