// A directory registered for removal on SIGTERM goes with everything in it when the signal ends
// the process, which then ends by that signal; a link inside is removed, not followed, and a child
// made by fork() leaves its parent's directories alone.
#include "session/SignalCleanup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "session/TempDir.h"

namespace holdline::test {
namespace {

namespace fs = std::filesystem;

TEST(SignalCleanupTest, SigtermRemovesTheTreeButNotWhatItLinksToNorTheParentsDirectories) {
  std::string error;
  std::unique_ptr<TempDir> parents = TempDir::Make("holdline-cleanup-parent-", error);
  ASSERT_TRUE(parents) << error;
  const fs::path outside = fs::path(parents->Path()) / "kept.txt";
  std::ofstream(outside) << "not the child's";
  const fs::path tree = fs::path(parents->Path()) / "child";

  const pid_t child = fork();
  if (child == 0) {
    fs::create_directories(tree / "replays" / "old");
    std::ofstream(tree / "profile.db") << "db";
    std::ofstream(tree / "replays" / "old" / "replay.jsonl") << "replay";
    fs::create_directory_symlink(parents->Path(), tree / "replays" / "link");
    SignalCleanup cleanup(tree.string());
    raise(SIGTERM);
    _exit(0);  // not reached
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_FALSE(fs::exists(tree));
  EXPECT_TRUE(fs::exists(outside)) << "the link was not followed; the parent's directory stays";
}

}  // namespace
}  // namespace holdline::test
