/*
 * Creates SDL textures from pixel arrays and replays a draw list on an SDL renderer. MakeTexture
 * wraps each SDL texture in a RendererTexture, and Render unwraps it again through Of when a copy
 * command names it. Commands run in list order, since a clip holds until the next one and later
 * drawing lands on top. Render does not show the result; that takes a separate Present.
 */
#include "platform/sdl/RendererCanvas.h"

#include "platform/sdl/DrawList.h"
#include "platform/sdl/SdlHandles.h"

namespace holdline {
namespace {

class RendererTexture : public CanvasTexture {
 public:
  RendererTexture(TexturePtr texture, int width, int height)
      : CanvasTexture(width, height), texture_(std::move(texture)) {}
  SDL_Texture* get() const { return texture_.get(); }

 private:
  TexturePtr texture_;
};

// The cast is unchecked: the texture must be non-null and come from a RendererCanvas, not another
// kind of canvas.
SDL_Texture* Of(const CanvasTexture* texture) {
  return static_cast<const RendererTexture*>(texture)->get();
}

}  // namespace

// SDL's blend mode multiplies colour by alpha itself, so `argb` holds straight, not premultiplied,
// colour.
CanvasTexturePtr RendererCanvas::MakeTexture(int width, int height, std::span<const uint32_t> argb,
                                             bool opaque, bool smooth) {
  // The product is taken in size_t so large sizes do not overflow int. The error goes through SDL
  // so callers can read it with SDL_GetError, as for SDL's own failures.
  if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
    SDL_SetError("bad texture size %dx%d", width, height);
    return nullptr;
  }
  TexturePtr texture{
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height)};
  // Rows are tightly packed, four bytes a pixel; pixels beyond width * height are ignored.
  if (!texture || SDL_UpdateTexture(texture.get(), nullptr, argb.data(), width * 4) != 0) return nullptr;
  // An opaque texture (a ground) is copied, not blended: on SDL's software renderer a plain copy.
  SDL_SetTextureBlendMode(texture.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture.get(), smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return std::make_unique<RendererTexture>(std::move(texture), width, height);
}

SDL_Point RendererCanvas::OutputSize() const {
  SDL_Point size{};
  SDL_GetRendererOutputSize(renderer_, &size.x, &size.y);
  return size;
}

// A failed query counts as no.
bool RendererCanvas::TurnsTextures() const {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

void RendererCanvas::Render(const DrawList& list) {
  SDL_Renderer& renderer = *renderer_;
  SDL_RenderSetClipRect(&renderer, nullptr);
  SDL_SetRenderDrawBlendMode(&renderer, SDL_BLENDMODE_NONE);
  const SDL_Point size = OutputSize();
  // A presented back buffer has no defined contents, so whatever the list leaves uncovered must be
  // cleared first.
  if (!list.CoversOutput(size.x, size.y)) {
    SDL_SetRenderDrawColor(&renderer, 0, 0, 0, 255);
    SDL_RenderClear(&renderer);
  }
  for (const DrawList::Command& c : list.commands()) {
    switch (c.kind) {
      case DrawList::Kind::kClip:
        SDL_RenderSetClipRect(&renderer, c.clipped ? &c.rect : nullptr);
        break;
      case DrawList::Kind::kFill:
        SDL_SetRenderDrawBlendMode(&renderer, c.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(&renderer, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(&renderer, &c.dst);
        break;
      case DrawList::Kind::kCopy: {
        SDL_Texture* texture = Of(c.texture);
        // Colour and alpha mods stay on the texture between draws, so they are set for every copy,
        // or a shared texture would keep the previous tint.
        SDL_SetTextureColorMod(texture, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(texture, c.color.a);
        // The plain copy has no angle or flip. In both calls a null source means the whole
        // texture, and a null centre turns it about the middle of `dst`.
        if (c.angle == 0.0 && c.flip == SDL_FLIP_NONE)
          SDL_RenderCopyF(&renderer, texture, c.sourced ? &c.rect : nullptr, &c.dst);
        else
          SDL_RenderCopyExF(&renderer, texture, c.sourced ? &c.rect : nullptr, &c.dst, c.angle,
                            c.centred ? &c.centre : nullptr, c.flip);
        break;
      }
    }
  }
  // The clip is renderer state and would otherwise outlast this list.
  SDL_RenderSetClipRect(&renderer, nullptr);
}

}  // namespace holdline
