#include "view/ScreenshotWriter.h"

#include "platform/Scene.h"

namespace holdline {

ScreenshotWriter::ScreenshotWriter(Scene& scene) : scene_(&scene), routes_(scene) {}

bool ScreenshotWriter::Write(const std::string& path, std::string& error) {
  if (!shot_) {
    shot_ = Screenshot::Create(scene_->log(), error);
    if (!shot_) return false;
  }
  const std::vector<OverlayPath> overlay = routes_.Paths();
  return shot_->Save(*scene_, path, error, 1.0f, overlay);
}

}  // namespace holdline
