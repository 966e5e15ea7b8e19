// Two processes on one profile: the second is refused at once, with a message that says so, and
// nothing the first one answered for is lost; once the first is gone, even by SIGKILL, the
// profile opens again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/CommandLineRun.h"
#include "app/ScriptChild.h"
#include "session/TempDir.h"

namespace holdline::test {
namespace {

using Json = ScriptChild::Json;

TEST(ProfileInUseTest, ASecondProcessIsRefusedAndTheFirstKeepsEveryWrite) {
  std::string error;
  std::unique_ptr<TempDir> dir = TempDir::Make("holdline-in-use-", error);
  ASSERT_TRUE(dir) << error;
  const std::vector<std::string> args = {"script", "--profile", dir->Path()};

  ScriptChild first(args);
  ASSERT_TRUE(first.Started());
  ASSERT_EQ(first.Send(R"({"cmd":"press","control":"Sounds"})")["ok"], true);

  const Outcome second = RunHoldline(args, R"({"cmd":"press","control":"Sounds"})"
                                           "\n");
  EXPECT_EQ(second.status, 2);
  EXPECT_EQ(second.out, "") << "not one reply: the second process never played";
  EXPECT_NE(second.err.find("the profile " + dir->Path() + " is in use by another holdline (process " +
                            std::to_string(first.Pid()) + ")"),
            std::string::npos)
      << second.err;

  // The first goes on writing, every write answered, and is killed with no chance to close.
  for (int i = 0; i < 49; ++i) ASSERT_EQ(first.Send(R"({"cmd":"press","control":"Sounds"})")["ok"], true);
  ASSERT_EQ(first.Send(R"({"cmd":"press","control":"Music"})")["ok"], true);
  first.Kill();

  const Outcome after = RunHoldline(args, R"({"cmd":"state"})"
                                          "\n");
  ASSERT_EQ(after.status, 0) << after.err;
  const Json state = Json::parse(after.out);
  EXPECT_EQ(state["settings"]["soundsKey"], 1) << "50 switches: on again";
  EXPECT_EQ(state["settings"]["musicKey"], 0);
}

}  // namespace
}  // namespace holdline::test
