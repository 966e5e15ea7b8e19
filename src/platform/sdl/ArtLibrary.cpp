// Shapes are signed-distance functions sampled at pixel centres; coverage fades over one pixel
// at the edge, which keeps them smooth when scaled with filtering.
#include "platform/sdl/ArtLibrary.h"

#include <algorithm>
#include <cmath>

namespace holdline {
namespace {

constexpr int kShapeSize = 128;
// The range circle is drawn several hundred pixels across: its line stays thin and sharp.
constexpr int kRangeSize = 512;
constexpr float kRangeLine = 0.006f;  // of the diameter
constexpr float kRangeFill = 0.12f;   // opacity inside the line
// The highlight frame of a shop slot, drawn at about this size.
constexpr int kFrameWidth = 96;
constexpr int kFrameHeight = 80;
constexpr float kFrameLine = 3.0f;     // pixels
constexpr float kFrameCorner = 10.0f;  // pixels

// Coverage of a pixel whose centre lies `distance` pixels outside (positive) or inside the edge.
float EdgeCoverage(float distance) {
  return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

// Distance to a circle of radius r around (0.5, 0.5), in picture units.
float CircleDistance(float u, float v, float r) {
  return std::hypot(u - 0.5f, v - 0.5f) - r;
}

ArtLibrary::Generator Shape(std::function<float(float, float)> distance) {
  return [distance = std::move(distance)](SDL_Surface& s) {
    const float pixels = static_cast<float>(s.w);
    ArtLibrary::FillCoverage(s, [&](float u, float v) { return EdgeCoverage(distance(u, v) * pixels); });
  };
}

}  // namespace

ArtLibrary::ArtLibrary() {
  Register(
      "white", 4, 4, [](SDL_Surface& s) { FillCoverage(s, [](float, float) { return 1.0f; }); }, false);
  Register("square", kShapeSize, kShapeSize,
           [](SDL_Surface& s) { FillCoverage(s, [](float, float) { return 1.0f; }); });
  Register("circle", kShapeSize, kShapeSize,
           Shape([](float u, float v) { return CircleDistance(u, v, 0.5f); }));
  Register("ring", kShapeSize, kShapeSize, Shape([](float u, float v) {
             // Outside the outer circle or inside the inner one.
             return std::max(CircleDistance(u, v, 0.5f), -CircleDistance(u, v, 0.4f));
           }));
  Register("glow", kShapeSize, kShapeSize, [](SDL_Surface& s) {
    FillCoverage(s, [](float u, float v) {
      const float d = std::clamp(1.0f - std::hypot(u - 0.5f, v - 0.5f) * 2.0f, 0.0f, 1.0f);
      return d * d;
    });
  });
  Register("rounded", kShapeSize, kShapeSize, Shape([](float u, float v) {
             constexpr float kCorner = 0.2f;
             const float qx = std::max(std::abs(u - 0.5f) - (0.5f - kCorner), 0.0f);
             const float qy = std::max(std::abs(v - 0.5f) - (0.5f - kCorner), 0.0f);
             return std::hypot(qx, qy) - kCorner;
           }));
  Register("diamond", kShapeSize, kShapeSize, Shape([](float u, float v) {
             // |x| + |y| = 0.5 is the edge; dividing by sqrt 2 turns it into a true distance.
             return (std::abs(u - 0.5f) + std::abs(v - 0.5f) - 0.5f) * 0.70710678f;
           }));
  Register("hexagon", kShapeSize, kShapeSize, Shape([](float u, float v) {
             // Flat top and bottom, corners on the left and right edges; the distance to the nearest
             // edge is found after folding the point into one sixth of the plane.
             constexpr float kInner = 0.4330127f;  // inradius of a hexagon whose corners touch the edge
             float x = std::abs(u - 0.5f);
             float y = std::abs(v - 0.5f);
             constexpr float kx = -0.8660254f;
             constexpr float ky = 0.5f;
             const float fold = 2.0f * std::min(kx * x + ky * y, 0.0f);
             x -= fold * kx;
             y -= fold * ky;
             const float cx = std::clamp(x, -0.57735027f * kInner, 0.57735027f * kInner);
             const float dy = y - kInner;
             return std::hypot(x - cx, dy) * (dy < 0.0f ? -1.0f : 1.0f);
           }));
  Register("range", kRangeSize, kRangeSize, [](SDL_Surface& s) {
    const float pixels = static_cast<float>(s.w);
    FillCoverage(s, [pixels](float u, float v) {
      const float outer = CircleDistance(u, v, 0.5f) * pixels;
      const float inner = CircleDistance(u, v, 0.5f - kRangeLine) * pixels;
      return std::max(EdgeCoverage(std::max(outer, -inner)), kRangeFill * EdgeCoverage(outer));
    });
  });
  Register("frame", kFrameWidth, kFrameHeight, [](SDL_Surface& s) {
    const float w = static_cast<float>(s.w);
    const float h = static_cast<float>(s.h);
    FillCoverage(s, [w, h](float u, float v) {
      // Distance in pixels to the rounded rectangle's edge, inset by half the line.
      const float inset = kFrameCorner + kFrameLine * 0.5f;
      const float qx = std::max(std::abs(u - 0.5f) * w - (w * 0.5f - inset), 0.0f);
      const float qy = std::max(std::abs(v - 0.5f) * h - (h * 0.5f - inset), 0.0f);
      const float edge = std::hypot(qx, qy) - kFrameCorner;
      return EdgeCoverage(std::abs(edge) - kFrameLine * 0.5f);
    });
  });
  Register("triangle", kShapeSize, kShapeSize, Shape([](float u, float v) {
             // Apex at the top centre, base along the bottom edge.
             const float side = (std::abs(u - 0.5f) * 2.0f + v - 1.0f) / std::sqrt(5.0f);
             return std::max(side, -v);
           }));
}

void ArtLibrary::Register(std::string name, int width, int height, Generator draw, bool smooth) {
  entries_[std::move(name)] = Entry{std::max(width, 1), std::max(height, 1), std::move(draw), smooth};
}

bool ArtLibrary::Smooth(std::string_view name) const {
  auto it = entries_.find(name);
  return it != entries_.end() && it->second.smooth;
}

std::vector<std::string> ArtLibrary::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, entry] : entries_) names.push_back(name);
  return names;
}

SurfacePtr ArtLibrary::Make(std::string_view name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return nullptr;
  const Entry& e = it->second;
  SurfacePtr surface{SDL_CreateRGBSurfaceWithFormat(0, e.width, e.height, 32, SDL_PIXELFORMAT_RGBA32)};
  if (!surface) return nullptr;
  SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
  e.draw(*surface);
  return surface;
}

void ArtLibrary::FillCoverage(SDL_Surface& s, const std::function<float(float, float)>& coverage) {
  if (SDL_LockSurface(&s) != 0) return;
  const float w = static_cast<float>(s.w);
  const float h = static_cast<float>(s.h);
  for (int row = 0; row < s.h; ++row) {
    auto* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s.pixels) + row * s.pitch);
    const float v = 1.0f - (static_cast<float>(row) + 0.5f) / h;
    for (int col = 0; col < s.w; ++col) {
      const float u = (static_cast<float>(col) + 0.5f) / w;
      const float a = std::clamp(coverage(u, v), 0.0f, 1.0f);
      line[col] = SDL_MapRGBA(s.format, 255, 255, 255, static_cast<Uint8>(std::lround(a * 255.0f)));
    }
  }
  SDL_UnlockSurface(&s);
}

}  // namespace holdline
