#include "platform/sdl/DrawList.h"

#include <cstring>

namespace holdline {
namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

}  // namespace

void DrawList::Clear() {
  commands_.clear();
  vertices_.clear();
  indices_.clear();
  hash_ = kFnvOffset;
}

void DrawList::Mix(const void* data, size_t bytes) {
  // Eight bytes a step (a command's values are mixed one by one, most in a single step), each
  // step's high bits folded back down so that every byte reaches every bit.
  const auto* p = static_cast<const unsigned char*>(data);
  while (bytes > 0) {
    uint64_t word = 0;
    const size_t n = bytes < sizeof word ? bytes : sizeof word;
    std::memcpy(&word, p, n);
    hash_ = (hash_ ^ word) * kFnvPrime;
    hash_ ^= hash_ >> 32;
    p += n;
    bytes -= n;
  }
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
  // A fully opaque colour blended gives the same pixels as a plain fill, which the software
  // renderer does as a memset instead of a blend per pixel.
  opaque = opaque || color.a == SDL_ALPHA_OPAQUE;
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

bool DrawList::CoversOutput(SDL_Renderer& renderer) const {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(&renderer, &w, &h);
  for (const Command& c : commands_) {
    if (c.kind == Kind::kClip) {
      if (c.clipped && (c.rect.x > 0 || c.rect.y > 0 || c.rect.x + c.rect.w < w || c.rect.y + c.rect.h < h))
        return false;
      continue;
    }
    return c.kind == Kind::kFill && c.opaque && c.dst.x <= 0.0f && c.dst.y <= 0.0f &&
           c.dst.x + c.dst.w >= static_cast<float>(w) && c.dst.y + c.dst.h >= static_cast<float>(h);
  }
  return false;
}

void DrawList::Render(SDL_Renderer& renderer) const {
  SDL_RenderSetClipRect(&renderer, nullptr);
  SDL_SetRenderDrawBlendMode(&renderer, SDL_BLENDMODE_NONE);
  if (!CoversOutput(renderer)) {
    SDL_SetRenderDrawColor(&renderer, 0, 0, 0, 255);
    SDL_RenderClear(&renderer);
  }
  for (const Command& c : commands_) {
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

}  // namespace holdline
