#include "platform/sdl/DrawList.h"

#include <cmath>
#include <utility>

namespace holdline {
namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// In the browser every draw call crosses into WebGL and the GPU process: a run of copies of one
// texture goes as one call of triangles. Elsewhere each copy is drawn as it is (the software
// renderer, which the screenshots use, rasterises copies and triangles differently).
#if defined(__EMSCRIPTEN__)
constexpr bool kBatchCopies = true;
#else
constexpr bool kBatchCopies = false;
#endif

constexpr double kDegrees = 3.14159265358979323846 / 180.0;

}  // namespace

void DrawList::Clear() {
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  hash_ = kFnvOffset;
}

void DrawList::Mix(const void* data, size_t bytes) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) hash_ = (hash_ ^ p[i]) * kFnvPrime;
}

void DrawList::Clip(const SDL_Rect* rect) {
  Command c{.kind = Kind::kClip};
  c.clipped = rect != nullptr;
  if (rect) c.rect = *rect;
  Mix(c.kind);
  Mix(c.clipped);
  if (rect) {
    Mix(rect->x);
    Mix(rect->y);
    Mix(rect->w);
    Mix(rect->h);
  }
  commands_.push_back(c);
}

void DrawList::Fill(const SDL_FRect& rect, SDL_Color color, bool opaque) {
  if (color.a == 0 && !opaque) return;
  Command c{.kind = Kind::kFill, .opaque = opaque, .color = color, .dst = rect};
  Mix(c.kind);
  Mix(opaque);
  Mix(color.r);
  Mix(color.g);
  Mix(color.b);
  Mix(color.a);
  Mix(rect.x);
  Mix(rect.y);
  Mix(rect.w);
  Mix(rect.h);
  commands_.push_back(c);
}

void DrawList::Copy(SDL_Texture* texture, uint64_t key, const SDL_FRect& dst, SDL_Color tint, double angle,
                    const SDL_FPoint* centre, SDL_RendererFlip flip, const SDL_Rect* source) {
  if (!texture || tint.a == 0) return;
  Command c{.kind = Kind::kCopy, .flip = flip, .color = tint, .texture = texture, .dst = dst, .angle = angle};
  c.sourced = source != nullptr;
  if (source) c.rect = *source;
  c.centred = centre != nullptr;
  if (centre) c.centre = *centre;
  Mix(c.kind);
  Mix(key);
  Mix(tint.r);
  Mix(tint.g);
  Mix(tint.b);
  Mix(tint.a);
  Mix(dst.x);
  Mix(dst.y);
  Mix(dst.w);
  Mix(dst.h);
  Mix(angle);
  Mix(flip);
  Mix(c.centred);
  if (centre) {
    Mix(centre->x);
    Mix(centre->y);
  }
  Mix(c.sourced);
  if (source) {
    Mix(source->x);
    Mix(source->y);
    Mix(source->w);
    Mix(source->h);
  }
  commands_.push_back(c);
}

void DrawList::Geometry(SDL_Texture* texture, uint64_t key, std::span<const SDL_Vertex> vertices,
                        std::span<const int> indices) {
  if (vertices.empty() || indices.empty()) return;
  Command c{.kind = Kind::kGeometry, .texture = texture};
  c.firstVertex = static_cast<int>(vertices_.size());
  c.vertexCount = static_cast<int>(vertices.size());
  c.firstIndex = static_cast<int>(indices_.size());
  c.indexCount = static_cast<int>(indices.size());
  Mix(c.kind);
  Mix(texture ? key : 0);
  for (const SDL_Vertex& v : vertices) {
    Mix(v.position.x);
    Mix(v.position.y);
    Mix(v.color.r);
    Mix(v.color.g);
    Mix(v.color.b);
    Mix(v.color.a);
    Mix(v.tex_coord.x);
    Mix(v.tex_coord.y);
  }
  for (int i : indices) Mix(i);
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  indices_.insert(indices_.end(), indices.begin(), indices.end());
  commands_.push_back(c);
}

void DrawList::Render(SDL_Renderer& renderer) const {
  SDL_RenderSetClipRect(&renderer, nullptr);
  SDL_SetRenderDrawBlendMode(&renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(&renderer, 0, 0, 0, 255);
  SDL_RenderClear(&renderer);
  for (size_t i = 0; i < commands_.size(); ++i) {
    const Command& c = commands_[i];
    if (kBatchCopies && c.kind == Kind::kCopy) {
      size_t end = i + 1;
      while (end < commands_.size() && commands_[end].kind == Kind::kCopy &&
             commands_[end].texture == c.texture)
        ++end;
      RenderCopies(renderer, i, end);
      i = end - 1;
      continue;
    }
    switch (c.kind) {
      case Kind::kClip:
        SDL_RenderSetClipRect(&renderer, c.clipped ? &c.rect : nullptr);
        break;
      case Kind::kFill:
        SDL_SetRenderDrawBlendMode(&renderer, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(&renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(&renderer, &c.dst);
        break;
      case Kind::kCopy:
        if (kBatchCopies) break;  // drawn in runs below
        SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.texture, c.color.a);
        if (c.angle == 0.0 && c.flip == SDL_FLIP_NONE)
          SDL_RenderCopyF(&renderer, c.texture, c.sourced ? &c.rect : nullptr, &c.dst);
        else
          SDL_RenderCopyExF(&renderer, c.texture, c.sourced ? &c.rect : nullptr, &c.dst, c.angle,
                            c.centred ? &c.centre : nullptr, c.flip);
        break;
      case Kind::kGeometry:
        SDL_RenderGeometry(&renderer, c.texture, vertices_.data() + c.firstVertex, c.vertexCount,
                           indices_.data() + c.firstIndex, c.indexCount);
        break;
    }
  }
  SDL_RenderSetClipRect(&renderer, nullptr);
}

void DrawList::RenderCopies(SDL_Renderer& renderer, size_t first, size_t end) const {
  SDL_Texture* texture = commands_[first].texture;
  int width = 0;
  int height = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0 || width <= 0 || height <= 0) return;
  // The colour and alpha mods become the vertices' colour, which SDL multiplies in alike.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  batchVertices_.clear();
  batchIndices_.clear();
  for (size_t i = first; i < end; ++i) {
    const Command& c = commands_[i];
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
    if (c.sourced) {
      u0 = static_cast<float>(c.rect.x) / static_cast<float>(width);
      v0 = static_cast<float>(c.rect.y) / static_cast<float>(height);
      u1 = static_cast<float>(c.rect.x + c.rect.w) / static_cast<float>(width);
      v1 = static_cast<float>(c.rect.y + c.rect.h) / static_cast<float>(height);
    }
    if (c.flip & SDL_FLIP_HORIZONTAL) std::swap(u0, u1);
    if (c.flip & SDL_FLIP_VERTICAL) std::swap(v0, v1);
    const SDL_FPoint centre = c.centred ? c.centre : SDL_FPoint{c.dst.w / 2.0f, c.dst.h / 2.0f};
    // Clockwise on the screen (y down) about the centre, as SDL_RenderCopyEx turns.
    const double turn = c.angle * kDegrees;
    const auto cosine = static_cast<float>(std::cos(turn));
    const auto sine = static_cast<float>(std::sin(turn));
    const SDL_FPoint corners[4] = {{0.0f, 0.0f}, {c.dst.w, 0.0f}, {c.dst.w, c.dst.h}, {0.0f, c.dst.h}};
    const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    const int base = static_cast<int>(batchVertices_.size());
    for (int k = 0; k < 4; ++k) {
      const float x = corners[k].x - centre.x;
      const float y = corners[k].y - centre.y;
      SDL_Vertex v;
      v.position = {c.dst.x + centre.x + x * cosine - y * sine, c.dst.y + centre.y + x * sine + y * cosine};
      v.color = c.color;
      v.tex_coord = uv[k];
      batchVertices_.push_back(v);
    }
    for (int k : {0, 1, 2, 0, 2, 3}) batchIndices_.push_back(base + k);
  }
  SDL_RenderGeometry(&renderer, texture, batchVertices_.data(), static_cast<int>(batchVertices_.size()),
                     batchIndices_.data(), static_cast<int>(batchIndices_.size()));
}

}  // namespace holdline
