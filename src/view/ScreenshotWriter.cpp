#include "view/ScreenshotWriter.h"

#include <filesystem>
#include <system_error>

#include "platform/FilePath.h"
#include "platform/Format.h"
#include "platform/Scene.h"

namespace holdline {

ScreenshotWriter::ScreenshotWriter(Scene& scene) : scene_(&scene), routes_(scene) {}

bool ScreenshotWriter::Write(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  if (std::string problem = FilePathProblem(path); !problem.empty()) {
    error = path.empty() ? problem : "cannot write " + Excerpt(path) + ": " + problem;
    return false;
  }
  std::error_code ec;
  const fs::path file(path);
  if (fs::is_directory(file, ec)) {
    error = Excerpt(path) + " is a directory";
    return false;
  }
  const fs::path parent = file.parent_path();
  if (!parent.empty() && !fs::is_directory(parent, ec)) {
    error = "cannot write " + Excerpt(path) + ": there is no directory " + Excerpt(parent.string());
    return false;
  }
  if (!shot_) {
    shot_ = Screenshot::Create(scene_->log(), error);
    if (!shot_) return false;
  }
  const std::vector<OverlayPath> overlay = routes_.Paths();
  return shot_->Save(*scene_, path, error, 1.0f, overlay);
}

}  // namespace holdline
