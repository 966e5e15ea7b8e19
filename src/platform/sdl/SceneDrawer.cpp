// World items are gathered from the scene's objects in creation order and sorted by (sorting
// layer rank, order, creation, part) so that equal keys keep creation order and an object's
// particles follow its sprite. Everything is drawn in output pixels: the letterbox scale is
// applied here rather than through SDL's logical size, so text is rendered at the real pixel size
// and SDL never rewrites the mouse coordinates behind the input mapper's back.
#include "platform/sdl/SceneDrawer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

namespace holdline {
namespace {

constexpr float kPi = 3.14159265f;
// DejaVu Sans' capital letters are 0.73 em high; a world text's size is its letter height.
constexpr float kCapHeight = 0.73f;
constexpr size_t kTrailPoints = 10;
// Key spaces of the draw list's textures: the scene's pictures and the art library's apart from
// the texts' serials.
constexpr uint64_t kPictureKeys = 1ull << 63;
constexpr uint64_t kArtKeys = 1ull << 62;

// Clamping comes first because a float outside 0 to 255 has no defined conversion to Uint8. Halves
// round up: 0.5 gives 127.5, hence 128.
Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// A text texture is drawn at its own size: placed on whole pixels, each output pixel samples one
// texel at its centre. At a fraction of a pixel (x.5 often, when a text is centred) a GPU's
// nearest sampling lands on texel edges and rounds some rows and columns to their neighbours:
// letters lose a row or gain a dark blob where the software renderer, which places on whole
// pixels anyway, shows them intact.
float WholePixel(float v) {
  return std::round(v);
}

// A UI rectangle on whole pixels: every renderer then covers the same ones, and edges stay crisp.
SDL_FRect Snapped(const SDL_FRect& r) {
  const float left = WholePixel(r.x);
  const float top = WholePixel(r.y);
  return {left, top, WholePixel(r.x + r.w) - left, WholePixel(r.y + r.h) - top};
}

// Alpha is multiplied, so a colour with alpha 0 stays at 0 and is still skipped by the drawing
// helpers.
Color Dimmed(Color c) {
  return {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a * 0.8f};
}

Color WithAlpha(Color c, float alphaFactor) {
  return {c.r, c.g, c.b, c.a * alphaFactor};
}

SDL_Color ToSdl(Color c) {
  return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

// A dot path longer than this is cut short: an overlay is a hint, never a stall.
constexpr int kMaxOverlayDots = 4000;

}  // namespace

enum class SceneDrawer::Part { kSprite, kParticles, kText, kOverlay, kOverlayPicture };

struct SceneDrawer::WorldItem {
  int rank;
  int order;
  size_t creation;
  Part part;
  const GameObject* object;
  const OverlayPath* path = nullptr;        // for kOverlay
  const OverlayPicture* picture = nullptr;  // for kOverlayPicture
};

struct SceneDrawer::WorldView {
  const Scene& scene;
  const Letterbox& box;
  float pixelsPerUnit;  // output pixels per world unit
  Vec2 shake{};         // world units

  Vec2 ToOutput(Vec2 world) const { return box.ToOutput(scene.WorldToScreen(world + shake)); }
};

SceneDrawer::SceneDrawer(Canvas& canvas, FontSet& fonts, const ArtLibrary& art, Log& log)
    : canvas_(&canvas), log_(&log), texts_(canvas, fonts), pictures_(canvas, canvas.TurnsTextures()) {
  for (const std::string& name : art.Names()) {
    SurfacePtr surface = art.Make(name);
    CanvasTexturePtr texture = surface ? canvas_->MakeTexture(*surface, art.Smooth(name)) : nullptr;
    if (!texture) {
      log_->Tagged("sdl", "cannot make the picture " + name + ": " + SDL_GetError());
      continue;
    }
    art_.emplace(name, std::move(texture));
    pictureKeys_.emplace(name, pictureKeys_.size() + 1);
  }
  const Vec2 mid{0.5f, 0.5f};
  discs_["circle"].Add(Circle(mid, 0.5f, Color::White()));
  discs_["ring"].Add(Circle(mid, 0.44f, Color::White()).Outline(0.12f));
  discs_["glow"].Add(Circle(mid, 0.5f, Color::White()).Radial(Color::White(), Color{1.0f, 1.0f, 1.0f, 0.0f}));
  discs_["diamond"].Add(RegularPolygon(mid, 0.5f, 4, 0.0f, Color::White()));
}

SceneDrawer::~SceneDrawer() = default;

uint64_t SceneDrawer::PictureKey(std::string_view name) const {
  auto it = pictureKeys_.find(name);
  return it == pictureKeys_.end() ? 0 : kArtKeys | it->second;
}

const CanvasTexture* SceneDrawer::ArtTexture(std::string_view name) {
  if (auto it = art_.find(name); it != art_.end()) return it->second.get();
  if (!warned_.contains(name)) {
    warned_.emplace(name);
    log_->Tagged("sdl", "no picture named \"" + std::string(name) + "\", drawing white instead");
  }
  auto white = art_.find(Sprite::kWhite);
  return white == art_.end() ? nullptr : white->second.get();
}

void SceneDrawer::Draw(const Scene& scene, std::span<const OverlayPath> overlay) {
  Compose(scene, overlay);
  Render();
}

void SceneDrawer::Draw(const Scene& scene, const Overlay& overlay) {
  Compose(scene, overlay);
  Render();
}

bool SceneDrawer::Compose(const Scene& scene, std::span<const OverlayPath> paths) {
  Overlay overlay;
  overlay.paths.assign(paths.begin(), paths.end());
  return Compose(scene, overlay);
}

bool SceneDrawer::Compose(const Scene& scene, const Overlay& overlay) {
  ++drawCount_;
  list_.Clear();
  const SDL_Point out = canvas_->OutputSize();
  box_ = Letterbox::Fit(scene.camera().screen, out.x, out.y);
  if (box_.scale > 0.0f) ComposeScreen(scene, overlay);
  texts_.EndFrame();
  pictures_.EndFrame();
  const bool changed = !composed_ || list_.Hash() != composedHash_;
  composed_ = true;
  composedHash_ = list_.Hash();
  return changed;
}

void SceneDrawer::Render() {
  list_.Render(*canvas_);
}

void SceneDrawer::ComposeScreen(const Scene& scene, const Overlay& overlay) {
  const Vec2 size = box_.OutputSize();
  const SDL_Rect clip{static_cast<int>(std::lround(box_.origin.x)),
                      static_cast<int>(std::lround(box_.origin.y)), static_cast<int>(std::lround(size.x)),
                      static_cast<int>(std::lround(size.y))};
  screenClip_ = clip;
  list_.Clip(&clip);
  list_.Fill({static_cast<float>(clip.x), static_cast<float>(clip.y), static_cast<float>(clip.w),
              static_cast<float>(clip.h)},
             kBackground, true);

  // A UI panel covering the whole screen opaquely hides the world and every UI element drawn
  // before it: a menu costs only its own drawing.
  const std::vector<ObjectId>& ui = scene.UiDrawOrder();
  size_t firstUi = 0;
  bool worldHidden = false;
  for (size_t i = ui.size(); i-- > 0 && !worldHidden;)
    if (const GameObject* o = scene.Get(ui[i]); o && CoversScreen(scene, *o)) {
      firstUi = i;
      worldHidden = true;
    }
  if (!worldHidden) ComposeWorld(scene, overlay);
  for (size_t i = firstUi; i < ui.size(); ++i)
    if (const GameObject* o = scene.Get(ui[i])) DrawUi(scene, *o);
}

bool SceneDrawer::CoversScreen(const Scene& scene, const GameObject& o) const {
  if (!o.ui || !o.ActiveInHierarchy()) return false;
  const UiElement& e = *o.ui;
  if ((e.kind != UiKind::kPanel && e.kind != UiKind::kImage) || !e.image.empty() || e.color.a < 1.0f)
    return false;
  const ScreenRect r = scene.RectOf(o.id());
  const Vec2 screen = scene.camera().screen;
  return r.x <= 0.0f && r.y <= 0.0f && r.x + r.width >= screen.x && r.y + r.height >= screen.y;
}

void SceneDrawer::ComposeWorld(const Scene& scene, const Overlay& overlay) {
  const Camera& camera = scene.camera();
  const WorldView view{scene, box_, camera.screen.y / (2.0f * camera.orthographicSize) * box_.scale,
                       overlay.shake};

  std::vector<WorldItem>& items = items_;
  items.clear();
  const std::vector<ObjectId> objects = scene.Objects();
  constexpr int kAboveWorld = std::numeric_limits<int>::max();
  // Items mostly come in runs of one layer (a wave's enemies, their shots): a layer's rank is
  // looked up again only when it differs from the one before.
  std::string_view lastLayer;
  int lastRank = -1;
  auto rank = [&](std::string_view layer) {
    if (lastRank < 0 || layer != lastLayer) {
      lastLayer = layer;
      lastRank = scene.SortingLayerRank(layer);
    }
    return lastRank;
  };
  for (size_t i = 0; i < objects.size(); ++i) {
    const GameObject* o = scene.Get(objects[i]);
    if (!o || !o->ActiveInHierarchy()) continue;
    const bool sprite = o->sprite && o->sprite->enabled;
    if (sprite) items.push_back({rank(o->sprite->sortingLayer), o->sprite->order, i, Part::kSprite, o});
    if (o->particles && o->particles->playing) {
      if (sprite)
        items.push_back({rank(o->sprite->sortingLayer), o->sprite->order, i, Part::kParticles, o});
      else if (!o->particles->sortingLayer.empty())
        items.push_back({rank(o->particles->sortingLayer), o->particles->order, i, Part::kParticles, o});
      else
        items.push_back({kAboveWorld, 0, i, Part::kParticles, o});
    }
    if (o->text && o->text->enabled && !o->text->text.empty())
      items.push_back({rank(o->text->sortingLayer), o->text->order, i, Part::kText, o});
  }
  for (size_t i = 0; i < overlay.paths.size(); ++i) {
    const OverlayPath& p = overlay.paths[i];
    items.push_back({rank(p.sortingLayer), p.order, objects.size() + i, Part::kOverlay, nullptr, &p});
  }
  for (size_t i = 0; i < overlay.pictures.size(); ++i) {
    const OverlayPicture& p = overlay.pictures[i];
    items.push_back({rank(p.sortingLayer), p.order, objects.size() + overlay.paths.size() + i,
                     Part::kOverlayPicture, nullptr, nullptr, &p});
  }
  std::sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
    return std::tie(a.rank, a.order, a.creation, a.part) < std::tie(b.rank, b.order, b.creation, b.part);
  });
  const float now = scene.time().Time();
  const ScreenRect* clip = nullptr;
  for (const WorldItem& item : items) {
    const ScreenRect* layerClip = item.rank == kAboveWorld ? nullptr : scene.LayerClip(item.rank);
    if (layerClip != clip) {
      clip = layerClip;
      ClipTo(clip);
    }
    switch (item.part) {
      case Part::kSprite:
        DrawSprite(view, *item.object);
        break;
      case Part::kParticles:
        DrawParticles(view, *item.object, now);
        break;
      case Part::kText:
        DrawWorldText(view, *item.object);
        break;
      case Part::kOverlay:
        DrawOverlay(view, *item.path);
        break;
      case Part::kOverlayPicture:
        DrawOverlayPicture(view, *item.picture);
        break;
    }
  }
  if (clip) ClipTo(nullptr);
  std::erase_if(trails_, [&](const auto& kv) { return kv.second.lastDraw != drawCount_; });
}

void SceneDrawer::ClipTo(const ScreenRect* rect) {
  SDL_Rect out = screenClip_;
  if (rect) {
    const SDL_FRect r = Snapped(ToOutput(*rect));
    SDL_Rect layer{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                   static_cast<int>(r.h)};
    if (!SDL_IntersectRect(&screenClip_, &layer, &out)) out = {screenClip_.x, screenClip_.y, 0, 0};
  }
  list_.Clip(&out);
}

void SceneDrawer::DrawSprite(const WorldView& view, const GameObject& o) {
  const Sprite& s = *o.sprite;
  if (s.color.a <= 0.0f || s.pixelsPerUnit <= 0.0f) return;
  const Vec3 scale = o.LossyScale();
  const Vec2 unscaled = s.UnscaledSize();
  const float w = unscaled.x * std::abs(scale.x) * view.pixelsPerUnit;
  const float h = unscaled.y * std::abs(scale.y) * view.pixelsPerUnit;
  if (w <= 0.0f || h <= 0.0f) return;
  const Vec2 at = view.ToOutput(o.Position().xy());
  // Off screen by more than the picture's diagonal: it cannot show whatever its rotation.
  const float reach = w + h;
  const Vec2 out = box_.OutputSize();
  if (at.x < box_.origin.x - reach || at.x > box_.origin.x + out.x + reach || at.y < box_.origin.y - reach ||
      at.y > box_.origin.y + out.y + reach)
    return;
  int flip = SDL_FLIP_NONE;
  float px = s.pivot.x;
  float py = s.pivot.y;
  if (scale.x < 0.0f) {
    flip |= SDL_FLIP_HORIZONTAL;
    px = 1.0f - px;
  }
  if (scale.y < 0.0f) {
    flip |= SDL_FLIP_VERTICAL;
    py = 1.0f - py;
  }
  if (const Picture* picture = view.scene.FindPicture(s.image)) {
    CopyPicture(*picture, s.image, at, w, h, {px, py}, o.Rotation().EulerZ(), s.color,
                static_cast<SDL_RendererFlip>(flip));
    return;
  }
  const SDL_FPoint centre{px * w, (1.0f - py) * h};
  const SDL_FRect dst{at.x - centre.x, at.y - centre.y, w, h};
  // An unturned white sprite (a health bar) is a plain coloured rectangle: a fill, with no
  // texture whose tint changes from one copy to the next.
  if (s.image == Sprite::kWhite && o.Rotation().EulerZ() == 0.0f) {
    list_.Fill(dst, ToSdl(s.color));
    return;
  }
  const CanvasTexture* texture = ArtTexture(s.image);
  if (!texture) return;
  // The world turns counter-clockwise with y up; SDL turns clockwise with y down.
  list_.Copy(texture, PictureKey(s.image), dst, ToSdl(s.color), -o.Rotation().EulerZ(), &centre,
             static_cast<SDL_RendererFlip>(flip));
}

void SceneDrawer::CopyPicture(const Picture& picture, std::string_view name, Vec2 at, float w, float h,
                              Vec2 pivot, float turn, Color color, SDL_RendererFlip flip, bool exactSize) {
  const PictureCache::Texture* t = pictures_.Get(name, picture, w, h, pivot, turn, color, exactSize);
  if (!t) return;
  const float kx = w / t->rasterSize.x;
  const float ky = h / t->rasterSize.y;
  const bool exact = std::abs(kx - 1.0f) < 0.02f && std::abs(ky - 1.0f) < 0.02f;
  const SDL_FPoint centre{t->pivotAt.x * (exact ? 1.0f : kx), t->pivotAt.y * (exact ? 1.0f : ky)};
  // Pictures the renderer does not turn or scale are copied on whole pixels, as rasterised.
  const bool whole = t->turn == 0.0 && exact;
  const SDL_FRect dst{whole ? WholePixel(at.x - centre.x) : at.x - centre.x,
                      whole ? WholePixel(at.y - centre.y) : at.y - centre.y,
                      static_cast<float>(t->width) * (exact ? 1.0f : kx),
                      static_cast<float>(t->height) * (exact ? 1.0f : ky)};
  const Uint8 alpha = t->opacityBaked ? Uint8{255} : Channel(color.a);
  list_.Copy(t->texture, kPictureKeys | t->serial, dst, {255, 255, 255, alpha}, t->turn, &centre, flip);
}

void SceneDrawer::DrawWorldText(const WorldView& view, const GameObject& o) {
  const WorldText& t = *o.text;
  if (t.color.a <= 0.0f) return;
  const float letter = t.size * std::abs(o.LossyScale().y) * view.pixelsPerUnit;
  const int pixelSize = static_cast<int>(std::lround(letter / kCapHeight));
  if (pixelSize < 4) return;
  const TextCache::Text* text = texts_.Get(t.text, pixelSize, true);
  if (!text) return;
  const Vec2 at = view.ToOutput(o.Position().xy());
  const float w = static_cast<float>(text->width);
  const float h = static_cast<float>(text->height);
  const SDL_FRect dst{WholePixel(at.x - w * 0.5f), WholePixel(at.y - h * 0.5f), w, h};
  list_.Copy(text->texture, text->serial, dst, ToSdl(t.color), -o.Rotation().EulerZ());
}

void SceneDrawer::DrawDisc(const WorldView& view, std::string_view picture, Vec2 world, float radius,
                           Color color) {
  if (radius <= 0.0f || color.a <= 0.0f) return;
  const CanvasTexture* texture = ArtTexture(picture);
  if (!texture) return;
  const Vec2 at = view.ToOutput(world);
  const float r = radius * view.pixelsPerUnit;
  if (auto disc = discs_.find(picture); disc != discs_.end()) {
    // Whole pixels across, so the copy is a plain one; on the ladder of sizes, since the effects
    // grow and shrink all the time and a new size is a new raster (a burst's few percent of
    // growth a frame hides the step).
    const float across = static_cast<float>(PictureCache::Rung(2.0f * r));
    CopyPicture(disc->second, disc->first, at, across, across, {0.5f, 0.5f}, 0.0f, color);
    return;
  }
  const SDL_FRect dst{at.x - r, at.y - r, 2.0f * r, 2.0f * r};
  list_.Copy(texture, PictureKey(picture), dst, ToSdl(color));
}

void SceneDrawer::DrawOverlayPicture(const WorldView& view, const OverlayPicture& p) {
  if (p.color.a <= 0.0f) return;
  const Picture* picture = view.scene.FindPicture(p.picture);
  if (!picture) return;
  float w = p.size.x * view.pixelsPerUnit;
  float h = p.size.y * view.pixelsPerUnit;
  if (w < 0.5f || h < 0.5f) return;
  if (p.grows) {
    w = static_cast<float>(PictureCache::Rung(w));
    h = static_cast<float>(PictureCache::Rung(h));
  }
  CopyPicture(*picture, p.picture, view.ToOutput(p.at), w, h, {0.5f, 0.5f}, p.turn, p.color);
}

void SceneDrawer::DrawOverlay(const WorldView& view, const OverlayPath& path) {
  // A spacing of zero or less would keep the walk below from advancing.
  if (path.points.empty() || path.spacing <= 0.0f || !(path.dotRadius > 0.0f)) return;
  // Walks the polyline, dropping a dot every `spacing` units; `along` is the distance still to
  // go to the next dot, carried over from one segment to the next.
  float along = std::clamp(path.offset, 0.0f, path.spacing);
  // Counted over the whole path, so the limit ends both loops and not just the current segment.
  int dots = 0;
  for (size_t i = 0; i + 1 < path.points.size() && dots < kMaxOverlayDots; ++i) {
    const Vec2 a = path.points[i];
    const Vec2 b = path.points[i + 1];
    const float length = Distance(a, b);
    // Repeated points would divide by zero below. Skipping them leaves `along` untouched, so the
    // spacing carries on across them.
    if (!(length > 0.0f)) continue;
    // With a spacing of 2, an offset of 0.5 and a segment of length 5, dots fall at 0.5, 2.5 and
    // 4.5. `at` stops at 6.5, so the next segment starts with 1.5 to go.
    float at = along;
    for (; at <= length && dots < kMaxOverlayDots; at += path.spacing, ++dots)
      DrawDisc(view, "circle", Lerp(a, b, at / length), path.dotRadius, path.color);
    along = at - length;
  }
}

// Apart from the trail, each effect is computed from the elapsed time alone, so there are no
// particles to store or step.
void SceneDrawer::DrawParticles(const WorldView& view, const GameObject& o, float now) {
  const ParticleEmitter& p = *o.particles;
  const Vec3 s = o.LossyScale();
  const float size = std::max(std::abs(s.x), std::abs(s.y));
  const Vec2 at = o.Position().xy();
  // A start time still ahead counts as zero, which keeps `phase` from going negative.
  const float elapsed = std::max(now - p.startTime, 0.0f);
  const Color c = p.color;
  // Gives the position within a repeating period, from 0 up to but not including 1. `offset` is a
  // fraction of the period: at 0.4 s, phase(0.5, 1/3) is (0.567 mod 0.5) / 0.5, about 0.13.
  auto phase = [&](float period, float offset = 0.0f) {
    return std::fmod(elapsed + offset * period, period) / period;
  };

  if (p.effect == "explosion") {
    // A flash, an expanding ring and debris flying out, repeating while it plays.
    const float t = phase(0.6f);
    const float fade = 1.0f - t;
    // The flash lasts for the first 0.35 of the cycle, 0.21 s, and its alpha reaches zero just
    // there, so it does not vanish abruptly.
    if (t < 0.35f) DrawDisc(view, "glow", at, size * (0.5f + t), WithAlpha(c, (0.35f - t) / 0.35f));
    DrawDisc(view, "ring", at, size * (0.15f + 0.85f * t), WithAlpha(c, fade));
    for (int i = 0; i < 8; ++i) {
      const float angle = static_cast<float>(i) * (kPi / 4.0f) + 0.3f;
      const float d = size * 0.9f * t;
      DrawDisc(view, "circle", {at.x + std::cos(angle) * d, at.y + std::sin(angle) * d},
               size * 0.07f * fade + 0.01f, WithAlpha(c, fade));
    }
  } else if (p.effect == "trail") {
    // The first use creates the entry. One point is added per draw, so the trail's reach depends
    // on the frame rate as well as on the object's speed.
    Trail& trail = trails_[o.id()];
    trail.lastDraw = drawCount_;
    trail.points.push_front(at);
    if (trail.points.size() > kTrailPoints) trail.points.pop_back();
    const float n = static_cast<float>(kTrailPoints);
    // Runs from oldest to newest so that the newest lies on top. `k` falls from 1 for the newest
    // point to 0.1 for the tenth, shrinking and fading the glow.
    for (size_t i = trail.points.size(); i-- > 0;) {
      const float k = 1.0f - static_cast<float>(i) / n;
      DrawDisc(view, "glow", trail.points[i], size * 0.35f * k, WithAlpha(c, 0.7f * k));
    }
  } else if (p.effect == "quake") {
    // Ripples running outwards from the tower.
    for (int i = 0; i < 3; ++i) {
      const float t = phase(0.5f, static_cast<float>(i) / 3.0f);
      DrawDisc(view, "ring", at, size * (0.3f + 1.2f * t), WithAlpha(c, 0.8f * (1.0f - t)));
    }
  } else if (p.effect == "freeze") {
    const float pulse = 0.5f + 0.5f * std::sin(elapsed * 6.0f);
    DrawDisc(view, "glow", at, size * 0.6f, WithAlpha(c, 0.5f + 0.3f * pulse));
    for (int i = 0; i < 6; ++i) {
      const float angle = static_cast<float>(i) * (kPi / 3.0f) + elapsed * 1.5f;
      DrawDisc(view, "diamond", {at.x + std::cos(angle) * size * 0.4f, at.y + std::sin(angle) * size * 0.4f},
               size * 0.08f, c);
    }
  } else if (p.effect == "bash") {
    for (int i = 0; i < 3; ++i) {
      const float angle = static_cast<float>(i) * (2.0f * kPi / 3.0f) + elapsed * 5.0f;
      DrawDisc(view, "diamond",
               {at.x + std::cos(angle) * size * 0.35f, at.y + std::sin(angle) * size * 0.35f}, size * 0.1f,
               c);
    }
  } else {
    // "glow" shares this branch with unknown names; only the latter are logged, once each.
    if (p.effect != "glow" && !warned_.contains(p.effect)) {
      warned_.emplace(p.effect);
      log_->Tagged("sdl", "no particle effect named \"" + p.effect + "\", drawing a glow instead");
    }
    const float pulse = 0.5f + 0.5f * std::sin(elapsed * 4.0f);
    DrawDisc(view, "glow", at, size * (0.5f + 0.1f * pulse), WithAlpha(c, 0.6f + 0.4f * pulse));
  }
}

// Screen rectangles start at their bottom edge with y up, while SDL wants the top left corner,
// hence y + height.
SDL_FRect SceneDrawer::ToOutput(const ScreenRect& r) const {
  const Vec2 topLeft = box_.ToOutput({r.x, r.y + r.height});
  return {topLeft.x, topLeft.y, r.width * box_.scale, r.height * box_.scale};
}

void SceneDrawer::FillRect(const SDL_FRect& rect, Color c) {
  if (c.a <= 0.0f) return;
  list_.Fill(Snapped(rect), ToSdl(c));
}

void SceneDrawer::DrawPicture(const Scene& scene, std::string_view name, const SDL_FRect& rect, Color c) {
  if (c.a <= 0.0f) return;
  if (const Picture* picture = scene.FindPicture(name)) {
    const SDL_FRect r = Snapped(rect);
    CopyPicture(*picture, name, {r.x, r.y}, r.w, r.h, {0.0f, 1.0f}, 0.0f, c, SDL_FLIP_NONE, true);
    return;
  }
  const CanvasTexture* texture = ArtTexture(name);
  if (!texture) return;
  list_.Copy(texture, PictureKey(name), Snapped(rect), ToSdl(c));
}

void SceneDrawer::DrawText(std::string_view text, float fontSize, bool bold, Color c, const SDL_FRect& rect) {
  if (text.empty() || c.a <= 0.0f) return;
  const int pixelSize = static_cast<int>(std::lround(fontSize * box_.scale));
  if (pixelSize < 4) return;
  const TextCache::Text* t =
      texts_.Fit(text, pixelSize, bold, std::max(static_cast<int>(rect.w), 1), static_cast<int>(rect.h));
  if (!t) return;
  const float w = static_cast<float>(t->width);
  const float h = static_cast<float>(t->height);
  const SDL_FRect dst{WholePixel(rect.x + (rect.w - w) * 0.5f), WholePixel(rect.y + (rect.h - h) * 0.5f), w,
                      h};
  list_.Copy(t->texture, t->serial, dst, ToSdl(c));
}

void SceneDrawer::DrawUi(const Scene& scene, const GameObject& o) {
  const UiElement& ui = *o.ui;
  const SDL_FRect rect = ToOutput(scene.RectOf(o.id()));
  auto fill = [&](Color c) {
    if (ui.image.empty())
      FillRect(rect, c);
    else
      DrawPicture(scene, ui.image, rect, c);
  };
  switch (ui.kind) {
    case UiKind::kPanel:
    case UiKind::kImage:
      fill(ui.color);
      DrawText(ui.text, ui.fontSize, false, ui.textColor, rect);
      break;
    case UiKind::kText:
      DrawText(ui.text, ui.fontSize, false, ui.textColor, rect);
      break;
    case UiKind::kButton: {
      const Color body = ui.pressable ? ui.color : Dimmed(ui.color);
      fill(body);
      if (ui.image.empty() && body.a > 0.0f) {
        // A darker lower edge gives flat buttons some depth.
        const float edge = std::max(3.0f * box_.scale, 1.0f);
        FillRect({rect.x, rect.y + rect.h - edge, rect.w, edge},
                 {body.r * 0.6f, body.g * 0.6f, body.b * 0.6f, body.a});
      }
      DrawText(ui.text, ui.fontSize, true, ui.pressable ? ui.textColor : Dimmed(ui.textColor), rect);
      break;
    }
    case UiKind::kToggle: {
      fill(ui.pressable ? ui.color : Dimmed(ui.color));
      const Color mark = ui.pressable ? ui.textColor : Dimmed(ui.textColor);
      const float side = std::min(rect.h, rect.w) * 0.6f;
      const float margin = (rect.h - side) * 0.5f;
      const float boxX = ui.text.empty() ? rect.x + (rect.w - side) * 0.5f : rect.x + margin;
      const SDL_FRect boxRect{boxX, rect.y + margin, side, side};
      const float line = std::max(side * 0.12f, 1.0f);
      FillRect(boxRect, mark);
      FillRect({boxRect.x + line, boxRect.y + line, side - 2 * line, side - 2 * line},
               ui.color.a > 0.0f ? ui.color : Color{1, 1, 1, 1});
      if (ui.isOn) {
        const float inset = line * 2.0f;
        FillRect({boxRect.x + inset, boxRect.y + inset, side - 2 * inset, side - 2 * inset}, mark);
      }
      if (!ui.text.empty()) {
        const float left = boxRect.x + side + margin;
        DrawText(ui.text, ui.fontSize, false, mark, {left, rect.y, rect.x + rect.w - left, rect.h});
      }
      break;
    }
    case UiKind::kToggleGroup:
      break;
  }
}

}  // namespace holdline
