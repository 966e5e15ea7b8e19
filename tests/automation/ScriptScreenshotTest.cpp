// `{"cmd":"screenshot","file":PATH}`: the game as it is drawn now, into exactly that file.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "automation/ScriptRunner.h"
#include "platform/sdl/Screenshot.h"
#include "session/PlayFixture.h"
#include "session/TempDir.h"
#include "view/BattlefieldOverlay.h"

namespace holdline::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Sends screenshot commands through a script runner during a play session and checks the files
// that appear in a temporary folder. A good picture is read back and compared with a second
// drawing of the same scene, which works because a screenshot runs no frame in between. Bad paths
// and bad scales must give an error reply, after which the same runner still takes commands.
class ScriptScreenshotTest : public PlayTest {
 protected:
  ScriptScreenshotTest() {
    std::string error;
    dir = TempDir::Make("holdline-shot-test-", error);
    // EXPECT and not ASSERT, because a fatal assertion returns from its function, which a
    // constructor does not allow.
    EXPECT_TRUE(dir) << error;
  }
  Json Shoot(const std::string& file) {
    // The line is built as JSON rather than pasted together, so quotes, backslashes and the NUL
    // byte in a path are escaped and reach the runner intact.
    Json line;
    line["cmd"] = "screenshot";
    line["file"] = file;
    return runner.Reply(line.dump());
  }
  std::string In(const std::string& name) const { return (fs::path(dir->Path()) / name).string(); }

  std::unique_ptr<TempDir> dir;
  Snapshot snapshot{scene()};
  ScriptRunner runner{scene(), snapshot};
};

TEST_F(ScriptScreenshotTest, WritesThePictureOfTheCurrentFrameAtThatPath) {
  StartGame();
  Advance(2.0);
  const uint64_t frames = scene().time().FrameCount();
  const std::string file = In("game.png");
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the screenshot is taken.
  std::ofstream(file) << "an old file";  // replaced
  const Json reply = Shoot(file);
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  EXPECT_EQ(scene().time().FrameCount(), frames) << "a screenshot takes no time";

  SDL_Surface* png = IMG_Load(file.c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  // Brings the loaded picture to 32 bits a pixel, whatever the file held, so that a row can be
  // read as Uint32 below. The result is a new surface, and both have to be freed.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(png);
  ASSERT_NE(rgba, nullptr);
  // The same picture the software renderer draws of the scene now, with the view's overlay.
  std::string error;
  auto shot = Screenshot::Create(scene().log(), error);
  ASSERT_TRUE(shot) << error;
  auto canvas = shot->Draw(scene(), error, 1.0f, BattlefieldOverlay(scene()).Make());
  ASSERT_TRUE(canvas) << error;
  ASSERT_EQ(rgba->w, canvas->width());
  ASSERT_EQ(rgba->h, canvas->height());
  int differing = 0;
  // Every seventh pixel in both directions is enough to notice a different picture and keeps the
  // test quick.
  for (int row = 0; row < rgba->h; row += 7)
    for (int x = 0; x < rgba->w; x += 7) {
      Uint8 r, g, b, a;
      const auto* line =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch);
      SDL_GetRGBA(line[x], rgba->format, &r, &g, &b, &a);
      const OffscreenCanvas::Rgba want = canvas->Pixel(x, row);
      // A difference of 1 in a colour channel is let pass; alpha is not compared.
      if (std::abs(r - want.r) > 1 || std::abs(g - want.g) > 1 || std::abs(b - want.b) > 1) ++differing;
    }
  SDL_FreeSurface(rgba);
  EXPECT_EQ(differing, 0);
}

TEST_F(ScriptScreenshotTest, BadPathsGetAPlainErrorAndNothingIsWritten) {
  const struct {
    std::string file;
    std::string error;
  } cases[] = {
      {dir->Path(), dir->Path() + " is a directory"},
      // Renaming a picture over a device would replace the device.
      {"/dev/full", "cannot write /dev/full: it is not a regular file"},
      {In("missing/shot.png"),
       "cannot write " + In("missing/shot.png") + ": there is no directory " + In("missing")},
      // The system would stop reading the path at the NUL and write shot.png.
      {In("shot.png") + std::string("\0.txt", 5),
       "cannot write " + In("shot.png") + std::string("\0.txt", 5) + ": the path holds a NUL byte (byte " +
           std::to_string(In("shot.png").size() + 1) + "), which no file name can"},
  };
  for (const auto& c : cases) {
    const Json reply = Shoot(c.file);
    EXPECT_EQ(reply["ok"], false) << c.file;
    EXPECT_EQ(reply.value("error", ""), c.error);
  }
  // The runner must not create the missing folder, nor write to the path cut short at the NUL.
  EXPECT_FALSE(fs::exists(In("missing")));
  EXPECT_FALSE(fs::exists(In("shot.png")));
  // The runner goes on.
  EXPECT_EQ(Shoot(In("after.png"))["ok"], true);
}

TEST_F(ScriptScreenshotTest, AScaleDrawsThePictureThatManyTimesTheScreensSize) {
  Json line;
  line["cmd"] = "screenshot";
  line["file"] = In("phone.png");
  line["scale"] = 2;
  ASSERT_EQ(runner.Reply(line.dump())["ok"], true);
  SDL_Surface* png = IMG_Load(In("phone.png").c_str());
  ASSERT_NE(png, nullptr) << IMG_GetError();
  // Twice a screen of 540 by 960.
  EXPECT_EQ(png->w, 1080);
  EXPECT_EQ(png->h, 1920);
  SDL_FreeSurface(png);
  // One value above the range, one below it, and a number given as text, which is not converted.
  for (const Json& bad : {Json(5), Json(0.05), Json("2")}) {
    line["scale"] = bad;
    const Json reply = runner.Reply(line.dump());
    EXPECT_EQ(reply["ok"], false) << bad;
    // rfind from position 0 tests for a prefix, so the error may go on after the range.
    EXPECT_EQ(reply.value("error", "").rfind("scale: want a number from 0.1 to 4", 0), 0u) << reply.dump();
  }
}

}  // namespace
}  // namespace holdline::test
