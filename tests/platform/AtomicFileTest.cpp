// Writing a file whole or not at all: a good file is replaced only by a complete new one, a full
// disk leaves the old one and no temporary, and a target that is not a regular file is refused.
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FileSizeLimit.h"

namespace holdline::test {
namespace {

namespace fs = std::filesystem;

// Runs WriteFileAtomically against real files and checks what is left on disk as well as the
// returned result and error text. The fixture gives a test its own temporary directory, which
// SetUp creates and TearDown removes with everything in it. Tests build paths with In, compare
// contents through Read, and finish by comparing Names with the exact expected listing, so a stray
// temporary fails them. Two tests skip themselves under Emscripten, where the needed file system
// features do not exist.
class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "holdline-atomic-XXXXXX").string();
    // mkdtemp overwrites the trailing X characters in place, so it needs the string's own writable
    // buffer, and name holds the real path afterwards.
    ASSERT_NE(mkdtemp(name.data()), nullptr) << std::strerror(errno);
    dir_ = name;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Dir() const { return dir_.string(); }
  std::string In(const std::string& name) const { return (dir_ / name).string(); }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // The names in the directory, so a temporary left behind shows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    // Directory iteration has no specified order, so the names are sorted to compare equal to a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesAFileWholeKeepingItsModeAndTheLinkToIt) {
  const std::string file = In("replay.jsonl");
  std::ofstream(file) << "the old replay";
  // Mode 0640 is set explicitly so that a replacement created with other permissions shows up in
  // the check below.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The write goes through this link: the file it points to must change while the link itself
  // stays a link.
  fs::create_symlink(file, In("latest.jsonl"));
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(In("latest.jsonl"), "the new replay", error)) << error;
  EXPECT_EQ(Read(file), "the new replay");
  EXPECT_TRUE(fs::is_symlink(In("latest.jsonl")));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), (std::vector<std::string>{"latest.jsonl", "replay.jsonl"}));
}

TEST_F(AtomicFileTest, AFullDiskLeavesTheOldFileAndNoTemporaryBehind) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "node's file system has no file size limit to run into";
#endif
  const std::string file = In("shot.png");
  std::ofstream(file) << "a good picture";
  std::string error;
  {
    // The 5000 bytes exceed the 1000-byte limit, so writing fails partway with EFBIG, standing in
    // for a full disk. The block ends the limiter's lifetime before the checks.
    FileSizeLimit full(1000);
    EXPECT_FALSE(WriteFileAtomically(file, std::string(5000, 'x'), error));
  }
  EXPECT_EQ(error, "cannot write " + file + ": " + std::strerror(EFBIG));
  EXPECT_EQ(Read(file), "a good picture");
  EXPECT_EQ(Names(), std::vector<std::string>{"shot.png"});
}

TEST_F(AtomicFileTest, ATargetThatIsNotARegularFileIsRefusedAndLeftAlone) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "node's file system makes no named pipes";
#endif
  // Opening a pipe for writing normally blocks until a reader appears, so a missing refusal could
  // hang here.
  ASSERT_EQ(mkfifo(In("pipe").c_str(), 0600), 0) << std::strerror(errno);
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {"", "no file name given"},
      {"/dev/null", "cannot write /dev/null: it is not a regular file"},
      {"/dev/full", "cannot write /dev/full: it is not a regular file"},
      {In("pipe"), "cannot write " + In("pipe") + ": it is not a regular file"},
      {Dir(), Dir() + " is a directory"},
      {In("missing/shot.png"),
       "cannot write " + In("missing/shot.png") + ": there is no directory " + In("missing")},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(c.path, "bytes", error)) << c.path;
    EXPECT_EQ(error, c.error);
  }
  // Replacing by rename would have turned these into regular files, so their types are checked
  // again.
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_TRUE(fs::is_fifo(In("pipe")));
  EXPECT_EQ(Names(), std::vector<std::string>{"pipe"});
}

}  // namespace
}  // namespace holdline::test
