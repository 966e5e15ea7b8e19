/*
 * Draws into a 32-bit memory surface and reads it back as single pixels or a PNG. Create makes the
 * surface and points the canvas at it, so drawing through the canvas changes what Pixel and
 * SavePng see. SavePng encodes into a string through a custom SDL stream and hands the finished
 * bytes to the atomic file writer.
 */
#include "platform/sdl/OffscreenCanvas.h"

#include <SDL_image.h>

#include <cstring>

#include "platform/AtomicFile.h"
#include "platform/Format.h"

namespace holdline {
namespace {

// An SDL stream into a string: the PNG is made in memory, so every byte of it is known to exist
// before the file is written in one piece.
struct MemorySink {
  std::string bytes;
  // The next write position. A seek may put it past the end of the bytes.
  size_t at = 0;

  static MemorySink& Of(SDL_RWops* stream) { return *static_cast<MemorySink*>(stream->hidden.unknown.data1); }

  // A stream on `sink`, which must outlive it; freed by SDL_RWclose.
  static SDL_RWops* Open(MemorySink& sink) {
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->hidden.unknown.data1 = &sink;
    stream->size = [](SDL_RWops* s) { return static_cast<Sint64>(Of(s).bytes.size()); };
    // With 100 bytes and the position at 40, an offset of -10 gives 30 from the current position
    // and 90 from the end.
    stream->seek = [](SDL_RWops* s, Sint64 offset, int whence) -> Sint64 {
      MemorySink& m = Of(s);
      const Sint64 base = whence == RW_SEEK_SET   ? 0
                          : whence == RW_SEEK_CUR ? static_cast<Sint64>(m.at)
                                                  : static_cast<Sint64>(m.bytes.size());
      if (base + offset < 0) return SDL_SetError("seek before the start");
      m.at = static_cast<size_t>(base + offset);
      return static_cast<Sint64>(m.at);
    };
    // The stream is for writing only; a read reports no objects.
    stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    stream->write = [](SDL_RWops* s, const void* data, size_t size, size_t count) -> size_t {
      MemorySink& m = Of(s);
      const size_t total = size * count;
      // Grows only when the write passes the end: 20 bytes at position 90 of 100 make 110, while a
      // write further back overwrites in place. A gap left by a seek is filled with zeros.
      if (m.bytes.size() < m.at + total) m.bytes.resize(m.at + total);
      std::memcpy(m.bytes.data() + m.at, data, total);
      m.at += total;
      return count;
    };
    // Frees the stream alone; the bytes stay with the sink for the caller to use.
    stream->close = [](SDL_RWops* s) {
      SDL_FreeRW(s);
      return 0;
    };
    return stream;
  }
};

}  // namespace

std::unique_ptr<OffscreenCanvas> OffscreenCanvas::Create(int width, int height, std::string& error) {
  // At the upper limit the pixels take 16384 x 16384 x 4 bytes, 1 GiB, so the row offset in Pixel
  // still fits an int.
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
    error = "bad canvas size " + std::to_string(width) + "x" + std::to_string(height);
    return nullptr;
  }
  std::unique_ptr<OffscreenCanvas> canvas{new OffscreenCanvas()};
  canvas->surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!canvas->surface_) {
    error = std::string("cannot make a canvas surface: ") + SDL_GetError();
    return nullptr;
  }
  canvas->canvas_.SetTarget(canvas->surface_.get());
  return canvas;
}

OffscreenCanvas::Rgba OffscreenCanvas::Pixel(int x, int row) const {
  SDL_Surface& s = *surface_;
  if (x < 0 || row < 0 || x >= s.w || row >= s.h) return {};
  if (SDL_MUSTLOCK(&s) && SDL_LockSurface(&s) != 0) return {};
  // The pitch is in bytes and may include padding, so the row is found on a byte pointer before
  // the cast to pixels.
  const auto* line = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + row * s.pitch);
  Rgba p;
  SDL_GetRGBA(line[x], s.format, &p.r, &p.g, &p.b, &p.a);
  if (SDL_MUSTLOCK(&s)) SDL_UnlockSurface(&s);
  return p;
}

bool OffscreenCanvas::SavePng(const std::string& path, std::string& error) const {
  MemorySink png;
  SDL_RWops* stream = MemorySink::Open(png);
  // The 0 leaves the stream open, so the close below is the only one, whether or not encoding
  // worked.
  const bool encoded = stream && IMG_SavePNG_RW(surface_.get(), stream, 0) == 0;
  if (stream) SDL_RWclose(stream);
  // A failed encoding returns here, before the path is touched.
  if (!encoded) {
    error = "cannot write " + Excerpt(path) + ": " + IMG_GetError();
    return false;
  }
  return WriteFileAtomically(path, png.bytes, error);
}

}  // namespace holdline
