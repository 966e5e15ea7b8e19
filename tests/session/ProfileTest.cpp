// Where the profile lives, and a run that cannot keep it: the game still starts, on settings in
// memory, and says once that nothing will be kept.
#include "session/Profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/Log.h"

namespace holdline {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNotKept = "[profile] nothing of this run will be kept: ";

// How many of the lines start with `prefix`.
long LinesStarting(const std::vector<std::string>& lines, std::string_view prefix) {
  return std::count_if(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.starts_with(prefix); });
}

// Runs `check` in a child process that cannot write what its user may only read: root writes
// anything, so as root the child becomes the user nobody first. True when the check held there.
bool AsUnprivileged(const std::function<bool()>& check) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ProfileTest : public ::testing::Test {
 protected:
  ProfileTest() {
    log.SetEcho(false);
    std::string error;
    dir = TempDir::Make("holdline-profile-test-", error);
    EXPECT_TRUE(dir) << error;
  }
  std::string In(const std::string& name) const { return (fs::path(dir->Path()) / name).string(); }

  Log log;
  std::unique_ptr<TempDir> dir;
  std::string error;  // Open's, for a profile in use: none is here
};

TEST_F(ProfileTest, AFolderThatCannotHoldTheProfileKeepsItInMemoryAndSaysSoOnce) {
  std::ofstream(In("file")) << "a file where a folder would go";
  const struct {
    std::string dir;
    std::string why;  // the start of NotKept()
  } cases[] = {
      {(fs::path(In("file")) / "profile").string(), "no profile can be opened at " + In("file")},
      {In("profile") + std::string("\0x", 2), "no profile can be opened at " + In("profile")},
  };
  for (const auto& c : cases) {
    std::unique_ptr<Profile> profile = Profile::Open(c.dir, log, error);
    EXPECT_EQ(profile->NotKept().rfind(c.why, 0), 0u) << profile->NotKept();
    EXPECT_EQ(profile->database(), nullptr);
    EXPECT_EQ(profile->Directory(), "");
    EXPECT_EQ(LinesStarting(log.Take(), kNotKept), 1) << c.why;
    // The run still has its settings, for as long as it lasts.
    profile->settings().SetInt("musicKey", 0);
    EXPECT_EQ(profile->settings().GetInt("musicKey", 1), 0);
  }
  EXPECT_FALSE(fs::exists(In("profile")));
  const std::vector<std::string> lines = log.Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("NUL byte") != std::string::npos;
  })) << "the log says what is wrong with the path";

  // A folder of its own, or a temporary profile by choice, says nothing.
  for (const std::optional<std::string>& kept :
       {std::optional<std::string>(In("good")), std::optional<std::string>()}) {
    EXPECT_EQ(Profile::Open(kept, log, error)->NotKept(), "");
    EXPECT_EQ(LinesStarting(log.Take(), kNotKept), 0);
  }
}

TEST_F(ProfileTest, AProfileThatMayOnlyBeReadIsNotWrittenAndSaysNothingWillBeKept) {
  {
    std::unique_ptr<Profile> profile = Profile::Open(dir->Path(), log, error);
    profile->settings().SetInt("musicKey", 0);
  }
  const std::string file = In(Profile::kFileName);
  const auto written = fs::last_write_time(file);
  // Readable by everyone, writable by no one but root, which the check is run without.
  ASSERT_EQ(chmod(dir->Path().c_str(), 0555), 0);
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  EXPECT_TRUE(AsUnprivileged([&] {
    Log unprivileged;
    unprivileged.SetEcho(false);
    std::unique_ptr<Profile> profile = Profile::Open(dir->Path(), unprivileged, error);
    profile->settings().SetInt("soundsKey", 0);
    // The database may refuse it at opening (the write-ahead log is set up by a write) or at the
    // probe after: either way the player is told once.
    return profile->NotKept().find(file) != std::string::npos && profile->database() == nullptr &&
           LinesStarting(unprivileged.Lines(), kNotKept) == 1;
  }));
  chmod(dir->Path().c_str(), 0755);
  EXPECT_EQ(fs::last_write_time(file), written);
  EXPECT_FALSE(fs::exists(file + "-journal"));
}

TEST(ProfileUnkept, APlayerFolderThatCouldNotBeHadIsSaidLikeAnUnusableOne) {
  Log log;
  log.SetEcho(false);
  std::unique_ptr<Profile> profile = Profile::Unkept("there is no data folder for the game (no home)", log);
  EXPECT_EQ(profile->NotKept(), "there is no data folder for the game (no home)");
  EXPECT_EQ(profile->database(), nullptr);
  EXPECT_EQ(log.Lines(),
            std::vector<std::string>{std::string(kNotKept) +
                                     "there is no data folder for the game (no home); the settings, "
                                     "scores and achievements live in memory until it ends"});
}

}  // namespace
}  // namespace holdline
