// The player's data folder, and a home where it cannot be made.
#include "platform/sdl/UserDataFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "SdlEnv.h"

namespace holdline::test {
namespace {

namespace fs = std::filesystem;

TEST(UserDataFolderTest, IsMadeUnderTheDataHomeOrSaysWhyNot) {
  const fs::path base = fs::temp_directory_path() / ("holdline-data-test-" + std::to_string(getpid()));
  fs::create_directories(base);
  {
    ScopedEnv data{"XDG_DATA_HOME", base.c_str()};
    std::string why;
    const std::string folder = UserDataFolder(why);
    ASSERT_FALSE(folder.empty()) << why;
    EXPECT_EQ(folder.rfind(base.string(), 0), 0u) << folder;
    EXPECT_TRUE(fs::is_directory(folder));
  }
  // A file where the data home would be: no folder can be made in it, whoever runs the game.
  std::ofstream(base / "file") << "not a folder";
  {
    ScopedEnv data{"XDG_DATA_HOME", (base / "file" / "share").c_str()};
    std::string why;
    EXPECT_EQ(UserDataFolder(why), "");
    EXPECT_NE(why.find((base / "file").string()), std::string::npos) << why;
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace holdline::test
