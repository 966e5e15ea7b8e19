// Screenshots into a file named from outside (the script's screenshot command, --screenshot): the
// scene as a player sees it now, the route overlay included, drawn by the software renderer into
// a PNG at exactly the given path, all of it or nothing. Every failure is said plainly.
#pragma once

#include <memory>
#include <string>

#include "platform/sdl/Screenshot.h"
#include "view/BattlefieldOverlay.h"

namespace holdline {

class Scene;

class ScreenshotWriter {
 public:
  // The scene must outlive the writer; the fonts are opened at the first Write.
  explicit ScreenshotWriter(Scene& scene);

  // Writes the PNG (replacing a file of that name), `scale` times the logical screen's size. False, with
  // `error` saying why, for an empty path or one holding a NUL byte, a directory or another file that is not
  // a regular one, a missing parent directory, missing fonts or a failed write; a file that was there is then
  // left as it was.
  bool Write(const std::string& path, std::string& error, float scale = 1.0f);

 private:
  Scene* scene_;
  BattlefieldOverlay overlay_;
  std::unique_ptr<Screenshot> shot_;
};

}  // namespace holdline
