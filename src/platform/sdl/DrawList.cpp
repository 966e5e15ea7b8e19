#include "platform/sdl/DrawList.h"

#include <cstring>

namespace holdline {
namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

}  // namespace

void DrawList::Clear() {
  commands_.clear();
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

void DrawList::Copy(const CanvasTexture* texture, uint64_t key, const SDL_FRect& dst, SDL_Color tint,
                    double angle, const SDL_FPoint* centre, SDL_RendererFlip flip, const SDL_Rect* source) {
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

bool DrawList::CoversOutput(int w, int h) const {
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

}  // namespace holdline
