// `holdline script` without --profile plays on a temporary one; ended by SIGTERM or SIGINT, while
// it waits for its next command or in the middle of one, it removes that profile and ends by the
// signal.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ScriptChild.h"
#include "session/TempDir.h"

namespace holdline::test {
namespace {

namespace fs = std::filesystem;

int Entries(const std::string& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir)) ++n;
  return n;
}

TEST(TempProfileSignalTest, TheTemporaryProfileGoesWithTheProcess) {
  const struct {
    const char* what;
    int sig;
    const char* running;  // a command left running when the signal comes, or null
  } cases[] = {
      {"SIGTERM while it waits for a line", SIGTERM, nullptr},
      {"SIGINT while it waits for a line", SIGINT, nullptr},
      {"SIGTERM in the middle of an hour of frames", SIGTERM, R"({"cmd":"advance","seconds":3600})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    std::unique_ptr<TempDir> tmp = TempDir::Make("holdline-signal-", error);
    ASSERT_TRUE(tmp) << error;
    // The child makes its temporary profile in here.
    const char* saved = getenv("TMPDIR");
    const std::string old = saved ? saved : "";
    setenv("TMPDIR", tmp->Path().c_str(), 1);
    ScriptChild child({"script"});
    saved ? setenv("TMPDIR", old.c_str(), 1) : unsetenv("TMPDIR");
    ASSERT_TRUE(child.Started());
    ASSERT_EQ(child.Send(R"({"cmd":"press","control":"NewGame"})")["ok"], true);
    ASSERT_EQ(Entries(tmp->Path()), 1) << "the temporary profile";
    if (c.running) {
      child.Post(c.running);
      usleep(50 * 1000);
    }
    const int status = child.End(c.sig);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
    EXPECT_EQ(Entries(tmp->Path()), 0) << "nothing left behind";
  }
}

}  // namespace
}  // namespace holdline::test
