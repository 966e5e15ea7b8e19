#include "session/Profile.h"

#include <filesystem>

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
