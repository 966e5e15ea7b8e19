// Draws a scene's render model on a canvas: the world (sprites and world texts by
// sorting layer, order and creation; particle effects), then the UI in its draw order, all in the
// logical screen (the camera's screen size) letterboxed into the renderer's output.
//
// It draws whatever the model holds and knows nothing of the game. Conventions the scene builder
// can rely on:
//   - a sprite is its picture scaled to UnscaledSize() times the object's scale, placed with its
//     pivot on the object's position, turned by the object's z rotation and tinted by its colour;
//   - a particle emitter is drawn right after its object's sprite, or, when its object has no
//     sprite, on its own sorting layer and order (above the whole world without one); effects:
//     "explosion", "trail", "quake", "freeze", "bash", "glow";
//   - a sorting layer with a clip (Scene::SetLayerClip) is drawn only inside it;
//   - overlay paths given to Draw are drawn as round dots among the world's items of their sorting
//     layer and order, after the scene's own;
//   - UI panels and images fill their rectangle with their colour (alpha included) or, when they
//     name an image, draw it tinted; a colour with alpha 0 draws nothing, which suits containers;
//   - texts use textColor and fontSize, centred in their rectangle: on one line if they fit,
//     else a single word is drawn smaller and several words wrap (see TextCache::Fit);
//     buttons draw their label in bold and are dimmed while unpressable; toggles draw a check box
//     (filled while on) and their label; toggle groups draw nothing.
#pragma once

#include <SDL.h>

#include <deque>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/sdl/ArtLibrary.h"
#include "platform/sdl/Canvas.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/Letterbox.h"
#include "platform/sdl/Overlay.h"
#include "platform/sdl/OverlayPath.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SdlHandles.h"
#include "platform/sdl/TextCache.h"

namespace holdline {

class SceneDrawer {
 public:
  // Makes a texture of every picture in `art`. Canvas, fonts and log must outlive the drawer.
  SceneDrawer(Canvas& canvas, FontSet& fonts, const ArtLibrary& art, Log& log);
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  // Draws the scene, and the overlay paths over its world, over the canvas' whole output (bars
  // black); does not present. Compose then Render.
  void Draw(const Scene& scene, std::span<const OverlayPath> overlay = {});
  void Draw(const Scene& scene, const Overlay& overlay);
  // Composes the frame of the scene as it is now into the drawer's list without drawing it; true
  // when it differs from the frame composed before (always for the first).
  bool Compose(const Scene& scene, std::span<const OverlayPath> overlay = {});
  bool Compose(const Scene& scene, const Overlay& overlay);
  // Draws the frame composed last.
  void Render();
  // The letterbox of the last Draw: where the logical screen lies in the output.
  const Letterbox& letterbox() const { return box_; }
  TextCache& texts() { return texts_; }
  const PictureCache& pictures() const { return pictures_; }

  // The colour of the logical screen under everything the scene draws.
  static constexpr SDL_Color kBackground{22, 26, 32, 255};

 private:
  enum class Part;
  struct WorldItem;
  struct WorldView;
  void ComposeScreen(const Scene& scene, const Overlay& overlay);
  void ComposeWorld(const Scene& scene, const Overlay& overlay);
  // Clips what follows to the letterbox and, when given, the rectangle of the logical screen.
  void ClipTo(const ScreenRect* rect);
  // A shown panel that hides everything under it: opaque, plain and over the whole screen.
  bool CoversScreen(const Scene& scene, const GameObject& o) const;
  void DrawSprite(const WorldView& view, const GameObject& o);
  // The scene's picture `name`, w x h output pixels, its pivot (0..1 of its box) on the output
  // point `at`, turned `turn` degrees counter-clockwise, in `color`.
  void CopyPicture(const Picture& picture, std::string_view name, Vec2 at, float w, float h, Vec2 pivot,
                   float turn, Color color, SDL_RendererFlip flip = SDL_FLIP_NONE, bool exactSize = false);
  void DrawWorldText(const WorldView& view, const GameObject& o);
  void DrawParticles(const WorldView& view, const GameObject& o, float now);
  void DrawDisc(const WorldView& view, std::string_view picture, Vec2 world, float radius, Color color);
  void DrawOverlay(const WorldView& view, const OverlayPath& path);
  void DrawOverlayPicture(const WorldView& view, const OverlayPicture& picture);
  void DrawUi(const Scene& scene, const GameObject& o);
  void DrawText(std::string_view text, float fontSize, bool bold, Color color, const SDL_FRect& rect);
  void FillRect(const SDL_FRect& rect, Color color);
  void DrawPicture(const Scene& scene, std::string_view name, const SDL_FRect& rect, Color color);
  SDL_FRect ToOutput(const ScreenRect& rect) const;
  const CanvasTexture* ArtTexture(std::string_view name);
  uint64_t PictureKey(std::string_view name) const;

  Canvas* canvas_;
  Log* log_;
  TextCache texts_;
  PictureCache pictures_;
  Letterbox box_;
  std::map<std::string, CanvasTexturePtr, std::less<>> art_;
  // The particles' and dots' shapes as pictures, copied at their exact pixel size (a scaled
  // blended copy costs the software renderer several times a plain one).
  std::map<std::string, Picture, std::less<>> discs_;
  std::map<std::string, uint64_t, std::less<>> pictureKeys_;
  DrawList list_;
  SDL_Rect screenClip_{};  // the logical screen in output pixels
  std::vector<WorldItem> items_;
  bool composed_ = false;
  uint64_t composedHash_ = 0;
  std::set<std::string, std::less<>> warned_;
  // Recent positions of objects with a "trail" effect, newest first.
  struct Trail {
    std::deque<Vec2> points;
    uint64_t lastDraw = 0;
  };
  std::unordered_map<ObjectId, Trail> trails_;
  uint64_t drawCount_ = 0;
};

}  // namespace holdline
