// The command line as main runs it, with the protocol's streams and the messages captured.
#include "app/CommandLine.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/CommandLineRun.h"
#include "level/EmbeddedData.h"
#include "platform/Log.h"
#include "replay/BuildIdentity.h"
#include "sdl/SdlEnv.h"
#include "session/Profile.h"
#include "session/TempDir.h"

namespace holdline {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary directory, since gtest builds a new fixture for every test;
// files and profiles written by one test never meet another's.
class CommandLineTest : public ::testing::Test {
 protected:
  CommandLineTest() {
    std::string error;
    dir = TempDir::Make("holdline-cli-test-", error);
    EXPECT_TRUE(dir) << error;
  }
  Outcome Run(std::vector<std::string> args, const std::string& input = "") {
    return RunHoldline(std::move(args), input);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (fs::path(dir->Path()) / name).string();
    // Binary mode keeps the bytes as given, and the unnamed stream closes at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::unique_ptr<TempDir> dir;
};

TEST_F(CommandLineTest, ARefusedLevelFileExitsWithStatusTwoAndTheJsonPath) {
  nlohmann::ordered_json level = nlohmann::ordered_json::parse(DefaultLevelJson());
  // Indexes count from zero: emptying the twentieth wave must be reported as waves[19].
  level["waves"][19]["enemies"] = nlohmann::ordered_json::array();
  const std::string broken = Write("broken.json", level.dump(2));
  const std::string missing = (fs::path(dir->Path()) / "missing.json").string();
  // The option has to work without a subcommand, after it and before it.
  const std::vector<std::string> commands[] = {
      {"--level", broken}, {"script", "--level", broken}, {"--level", broken, "script"}};
  for (const std::vector<std::string>& args : commands) {
    // The waiting command would be answered if a game started, so empty output shows that the
    // level was refused first.
    const Outcome r = Run(args, "{\"cmd\":\"state\"}\n");
    EXPECT_EQ(r.status, kExitBadInput) << args.size();
    EXPECT_NE(r.err.find("broken.json: waves[19].enemies: "), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // nothing was answered
  }
  // An empty file, JSON that breaks off inside an array, and bytes that are not valid UTF-8.
  for (const std::string& text :
       {std::string(""), std::string("{\"waves\": [1, 2"), std::string("\xff\xfe{}")}) {
    const Outcome r = Run({"--level", Write("bad.json", text)});
    EXPECT_EQ(r.status, kExitBadInput);
    EXPECT_NE(r.err.find("bad.json: "), std::string::npos) << r.err;
  }
  const Outcome r = Run({"script", "--level", missing});
  EXPECT_EQ(r.status, kExitBadInput);
  EXPECT_NE(r.err.find("missing.json"), std::string::npos) << r.err;
}

TEST_F(CommandLineTest, HelpVersionAndUsageErrors) {
  Outcome r = Run({"--version"});
  EXPECT_EQ(r.status, 0);
  // The expected build is computed from the same version string that RunHoldline passes in, so the
  // test holds for whatever build it is compiled into.
  EXPECT_NE(r.out.find("holdline 1.2.3 (build " + CurrentBuild("1.2.3").build + ")"), std::string::npos)
      << r.out;

  r = Run({"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("script"), std::string::npos);
  EXPECT_NE(r.out.find("--level"), std::string::npos);
  EXPECT_NE(r.out.find("simulate"), std::string::npos);

  r = Run({"script", "--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--level", "--seed", "--profile", "--platform"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;

  // Besides unknown names and words in place of numbers, these try numeric edges: the long seed
  // exceeds the largest 64-bit number, about 1.8e19, and -1 is one that C's strtoull would quietly
  // wrap round to that largest number.
  const std::vector<std::string> wrong[] = {{"--no-such-option"},
                                            {"script", "--platform", "ios"},
                                            {"script", "--seed", "x"},
                                            {"script", "--seed", "-1"},
                                            {"script", "--seed", "99999999999999999999999"},
                                            {"simulate", "--bot", "clever"},
                                            {"simulate", "--games", "0"},
                                            {"simulate", "--seed", "-1"},
                                            {"simulate", "--difficulty", "4"}};
  for (const std::vector<std::string>& args : wrong) {
    r = Run(args, "{\"cmd\":\"state\"}\n");
    EXPECT_EQ(r.status, kExitBadInput) << args.back();
    EXPECT_EQ(r.out, "") << args.back();
    EXPECT_FALSE(r.err.empty()) << args.back();
  }
}

TEST_F(CommandLineTest, WithoutADisplayTheWindowedGameSaysSoPlainly) {
  // No display server at all: the window cannot open, and the game says so instead of crashing,
  // or of running unseen on a video driver that shows nothing (SDL's own fallback without a
  // display, null here, or one asked for by name).
  test::ScopedEnv display{"DISPLAY", nullptr};
  test::ScopedEnv wayland{"WAYLAND_DISPLAY", nullptr};
  // Wayland's client library falls back to a socket called wayland-0 in this directory when
  // WAYLAND_DISPLAY is unset, so clearing the two display variables alone could still find a
  // server.
  test::ScopedEnv runtime{"XDG_RUNTIME_DIR", nullptr};
  // SIGALRM's default action ends the whole test process; the 60 seconds cover all four drivers
  // together.
  alarm(60);  // a game running unseen would never end by itself
  // The cast gives the null entry the type of the others; a bare nullptr would keep the list's
  // type from being deduced.
  for (const char* driver : {"x11", static_cast<const char*>(nullptr), "offscreen", "dummy"}) {
    test::ScopedEnv asked{"SDL_VIDEODRIVER", driver};
    const Outcome r = Run({"--profile", dir->Path()});
    EXPECT_EQ(r.status, 1) << (driver ? driver : "fallback");
    EXPECT_NE(r.err.find("cannot open the game window: no display available"), std::string::npos) << r.err;
  }
  // Cancels the alarm, which would otherwise go off during a later test in this process.
  alarm(0);
}

TEST_F(CommandLineTest, AScriptWhoseReaderHasGoneStopsWithItsOwnStatus) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // It must be closed before the fork: a read end inherited by the child would keep the pipe open,
  // and its writes would not fail.
  close(fds[0]);  // the reader is gone before the first reply
  // Redirecting standard output and ignoring a signal affect a whole process, so the run gets one
  // of its own.
  const pid_t child = fork();
  if (child == 0) {
    // As some callers leave it: a write to the closed pipe then fails instead of killing.
    signal(SIGPIPE, SIG_IGN);
    dup2(fds[1], 1);
    std::string commands;
    // The hundred commands ask for 6,000 frames in all, leaving plenty to do when a reply is lost.
    for (int i = 0; i < 100; ++i) commands += "{\"cmd\":\"frames\",\"count\":60}\n";
    std::istringstream in(commands);
    std::ostringstream err;
    const char* argv[] = {"holdline", "script"};
    // Writes through the real std::cout, because the string stream RunHoldline uses cannot lose
    // its reader. _exit keeps the child from returning into gtest and running the remaining tests,
    // and skips the exit handlers it inherited.
    _exit(RunCommandLine(2, argv, "1.2.3", in, std::cout, err));
  }
  close(fds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only after a normal exit; a child killed by a signal fails
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kExitOutputLost);
}

TEST_F(CommandLineTest, AQuickScreenshotWritesExactlyTheGivenFileAndSaysPlainlyWhyNot) {
  // No extension added: the path given is the file written.
  const std::string file = (fs::path(dir->Path()) / "look").string();
  const Outcome r = Run({"--screenshot", file, "--after", "0.5", "--profile", dir->Path()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // IMG_Load recognises a PNG by its content, so the missing extension does not matter. It returns
  // null on failure, hence the assertion before the size is read.
  SDL_Surface* png = IMG_Load(file.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  EXPECT_EQ(png->w, 540);
  EXPECT_EQ(png->h, 960);
  SDL_FreeSurface(png);

  const Outcome folder = Run({"--screenshot", dir->Path()});
  // Well-formed arguments whose file cannot be written end with 1, unlike the malformed options
  // below, which end with kExitBadInput.
  EXPECT_EQ(folder.status, 1);
  EXPECT_NE(folder.err.find(dir->Path() + " is a directory"), std::string::npos) << folder.err;
  const Outcome nowhere = Run({"--screenshot", (fs::path(dir->Path()) / "no" / "such.png").string()});
  EXPECT_EQ(nowhere.status, 1);
  EXPECT_NE(nowhere.err.find("there is no directory"), std::string::npos) << nowhere.err;
  // The first case has a valid delay but no screenshot to delay. Its type is spelled out because
  // the list's element type is deduced from it.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--after", "2"},
                                               {"--screenshot", file, "--after", "-1"},
                                               {"--screenshot", file, "--after", "soon"}}) {
    const Outcome bad = Run(args);
    EXPECT_EQ(bad.status, kExitBadInput) << args.back();
    EXPECT_FALSE(bad.err.empty());
  }
}

TEST_F(CommandLineTest, ACorruptProfileIsMovedAsideAndTheGameStillRuns) {
  const std::string profile = (fs::path(dir->Path()) / "profile").string();
  fs::create_directories(profile);
  // Plain text under the database's own name makes the profile exist but be unreadable.
  std::ofstream(fs::path(profile) / Profile::kFileName, std::ios::binary) << "this is no database";
  const Outcome r = Run({"script", "--profile", profile}, "{\"cmd\":\"log\"}\n{\"cmd\":\"state\"}\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // Replies come one to a line in the order of the commands: the log first, then the state.
  std::istringstream replies(r.out);
  std::string logReply, stateReply;
  std::getline(replies, logReply);
  std::getline(replies, stateReply);
  EXPECT_NE(logReply.find(".corrupt"), std::string::npos) << logReply;
  EXPECT_NE(stateReply.find("\"ok\":true"), std::string::npos);
  // The damaged file is kept under another name, while a database stands again under the usual
  // one.
  EXPECT_TRUE(fs::exists(fs::path(profile) / "profile.db.corrupt"));
  EXPECT_TRUE(fs::exists(fs::path(profile) / Profile::kFileName));
}

TEST(Profile, SettingsPersistInAGivenDirectoryAndATemporaryOneIsRemoved) {
  Log log;
  log.SetEcho(false);
  std::string error;
  std::unique_ptr<TempDir> dir = TempDir::Make("holdline-profile-test-", error);
  ASSERT_TRUE(dir) << error;
  {
    // The block destroys this profile before the directory is opened again, so the value read
    // below must come from disk.
    std::unique_ptr<Profile> p = Profile::Open(dir->Path(), log, error);
    ASSERT_NE(p->database(), nullptr);
    p->settings().SetInt("musicKey", 0);
  }
  // The default of 1 differs from the stored 0, so a lost setting would show.
  EXPECT_EQ(Profile::Open(dir->Path(), log, error)->settings().GetInt("musicKey", 1), 0);

  std::string temporary;
  {
    std::unique_ptr<Profile> p = Profile::Open(std::nullopt, log, error);
    // Copied out because the path is still needed after the profile is gone.
    temporary = p->Directory();
    ASSERT_FALSE(temporary.empty());
    p->settings().SetInt("soundsKey", 0);
    EXPECT_TRUE(fs::exists(fs::path(temporary) / Profile::kFileName));
  }
  // The directory goes with its profile, even though it held a database file.
  EXPECT_FALSE(fs::exists(temporary));
}

}  // namespace
}  // namespace holdline
