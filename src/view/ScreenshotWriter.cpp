/*
 * Saves the scene with a freshly made overlay, creating the screenshot object once and trying
 * again on the next call if that failed.
 */
#include "view/ScreenshotWriter.h"

#include "platform/Scene.h"

namespace holdline {

ScreenshotWriter::ScreenshotWriter(Scene& scene) : scene_(&scene), overlay_(scene) {}

bool ScreenshotWriter::Write(const std::string& path, std::string& error, float scale) {
  if (!shot_) {
    shot_ = Screenshot::Create(scene_->log(), error);
    if (!shot_) return false;
  }
  return shot_->Save(*scene_, path, error, scale, overlay_.Make());
}

}  // namespace holdline
