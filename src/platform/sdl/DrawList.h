// A frame's drawing as a list of commands: composed first, then run on a canvas.
//
// Composing is cheap next to rasterising, so the front end composes every frame, compares the
// list's hash with the one last drawn and leaves the screen as it is when they match (a menu, the
// pause). The hash covers everything a command draws; a texture enters it by a key its owner
// gives (a text's or a picture's serial), never by its address, which a freed texture's successor
// may take.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/sdl/Canvas.h"

namespace holdline {

class DrawList {
 public:
  void Clear();

  // Everything after draws inside `rect` only (null: the whole output).
  void Clip(const SDL_Rect* rect);
  // A rectangle of colour, blended unless `opaque` (or the colour is).
  void Fill(const SDL_FRect& rect, SDL_Color color, bool opaque = false);
  // The texture (or its `source` part, when given) into `dst`, turned by `angle` degrees
  // clockwise about `centre` (relative to dst; null: its middle), tinted by `tint`.
  void Copy(const CanvasTexture* texture, uint64_t key, const SDL_FRect& dst,
            SDL_Color tint = {255, 255, 255, 255}, double angle = 0.0, const SDL_FPoint* centre = nullptr,
            SDL_RendererFlip flip = SDL_FLIP_NONE, const SDL_Rect* source = nullptr);
  // A hash of every command and its values since Clear.
  uint64_t Hash() const { return hash_; }
  size_t size() const { return commands_.size(); }
  // Runs the commands on the canvas, after clearing its whole output to black (unless they
  // begin by filling all of it).
  void Render(Canvas& canvas) const { canvas.Render(*this); }

  // What a canvas runs.
  enum class Kind : uint8_t { kClip, kFill, kCopy };
  struct Command {
    Kind kind;
    bool opaque = false;  // fills
    bool clipped = false;
    bool sourced = false;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color color{};
    const CanvasTexture* texture = nullptr;
    SDL_FRect dst{};
    SDL_Rect rect{};  // the clip, or the copy's source
    SDL_FPoint centre{};
    bool centred = false;
    double angle = 0.0;
  };
  std::span<const Command> commands() const { return commands_; }
  // The first thing drawn is an opaque fill of the whole width x height output (no letterbox
  // bars): clearing it first would only write every pixel twice.
  bool CoversOutput(int width, int height) const;

 private:
  void Mix(const void* data, size_t bytes);
  template <class T>
  void Mix(const T& value) {
    Mix(&value, sizeof(T));
  }

  std::vector<Command> commands_;
  uint64_t hash_ = 0;
};

}  // namespace holdline
