// The drawer on the software renderer: what a player sees at the pixels that matter.
#include "platform/sdl/SceneDrawer.h"

#include <SDL_image.h>

#include <filesystem>

#include "DrawFixture.h"
#include "platform/sdl/Screenshot.h"

namespace holdline::test {
namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// The cell is one unit square centred on its object, so it spans x 1.5 to 2.5 and y 2.5 to 3.5.
// The probes lie 0.4 inside or 0.6 outside the centre, which leaves a tenth of a unit, 9.6 pixels,
// to either side of the edge.
TEST_F(DrawTest, ASpriteShowsItsColourOverItsCellAndNowhereElse) {
  SpriteAt("tower", {2, 3}, Color::Red());
  Draw();
  EXPECT_TRUE(Near(AtWorld({2, 3}), kRed));
  for (Vec2 inside : {Vec2{1.6f, 2.6f}, Vec2{2.4f, 3.4f}, Vec2{1.6f, 3.4f}})
    EXPECT_TRUE(Near(AtWorld(inside), kRed));
  for (Vec2 outside : {Vec2{1.4f, 3}, Vec2{2.6f, 3}, Vec2{2, 2.4f}, Vec2{2, 3.6f}, Vec2{0, 0}})
    EXPECT_TRUE(Near(AtWorld(outside), kBackground));
  // The cell's screen position: 96 pixels a unit from the centre of the 540 x 960 screen.
  EXPECT_TRUE(Near(canvas->Pixel(270 + 192, 480 - 288), kRed));
}

TEST_F(DrawTest, TheViewFollowsTheCamera) {
  SpriteAt("tower", {2, 3}, Color::Red());
  // With the camera on the tower's own x and y, the tower moves to the screen's centre, and the
  // place it has in the test above, pixel (462, 192), must be empty.
  scene.Get(scene.camera().object)->SetPosition({2, 3, -10});
  Draw();
  EXPECT_TRUE(Near(canvas->Pixel(270, 480), kRed));
  EXPECT_TRUE(Near(canvas->Pixel(270 + 192, 480 - 288), kBackground));
}

TEST_F(DrawTest, PivotRotationAndScalePlaceThePicture) {
  // A bar 2 units wide and half a unit high, turned a quarter: it now stands upright.
  GameObject& bar = SpriteAt("bar", {0, 0}, Color::Red());
  // 8 by 2 pixels make the 2 by 0.5 units named above at 4 pixels a unit.
  bar.sprite->pixels = {8, 2};
  bar.SetRotation(Quat::FromEulerZ(90));
  // A unit square hanging from its lower left corner, mirrored in x: it lies left of its point.
  GameObject& flag = SpriteAt("flag", {1, -2}, {0, 0, 1, 1});
  flag.sprite->pivot = {0, 0};
  // Mirroring happens about the pivot: the square would span x 1 to 2 and y -2 to -1, and a scale
  // of -1 turns that into x 0 to 1 with y unchanged.
  flag.SetLocalScale({-1, 1, 1});
  Draw();
  // Upright, the bar reaches 1 unit up and only 0.25 to the side. Without the turn these two
  // results would be swapped.
  EXPECT_TRUE(Near(AtWorld({0, 0.8f}), kRed));
  EXPECT_TRUE(Near(AtWorld({0.8f, 0}), kBackground));
  EXPECT_TRUE(Near(AtWorld({0.5f, -1.5f}), kBlue));
  // This is where the flag would be without the mirroring; the next point lies below its lower
  // edge at y = -2.
  EXPECT_TRUE(Near(AtWorld({1.5f, -1.5f}), kBackground));
  EXPECT_TRUE(Near(AtWorld({0.5f, -2.5f}), kBackground));
}

TEST_F(DrawTest, WorldOrderIsSortingLayerThenOrderThenCreation) {
  struct Case {
    const char* layerA;
    int orderA;
    const char* layerB;
    int orderB;
    // Both sprites are drawn at the origin, so the single pixel at the screen's centre tells which
    // one is on top.
    bool aOnTop;
  };
  const Case cases[] = {
      {"Towers", 0, "Ground", 0, true},     // higher layer wins though made first
      {"Ground", 5, "Ground", 1, true},     // then the higher order
      {"Ground", 0, "Ground", 0, false},    // then the later one
      {"Unknown", 9, "Ground", -3, false},  // an unknown layer is the lowest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.layerA) + "/" + std::to_string(c.orderA) + " vs " + c.layerB + "/" +
                 std::to_string(c.orderB));
    // Each case gets its own scene and canvas, so the creation order holds nothing but A and then
    // B, and no pixel is left from the case before.
    Scene fresh;
    fresh.log().SetEcho(false);
    GameObject& cam = fresh.Create("cam");
    fresh.camera().object = cam.id();
    // Layers are listed from the lowest to the highest, so "Towers" is drawn over "Ground".
    fresh.SetSortingLayers({"Ground", "Towers"});
    auto make = [&](const char* layer, int order, Color color) {
      GameObject& o = fresh.Create("s");
      o.sprite.emplace();
      o.sprite->color = color;
      o.sprite->sortingLayer = layer;
      o.sprite->order = order;
    };
    // A is made first in every case. The first two cases therefore show that layer and order beat
    // creation, and the third that creation decides a tie.
    make(c.layerA, c.orderA, Color::Red());
    make(c.layerB, c.orderB, {0, 0, 1, 1});
    std::string error;
    auto target = OffscreenCanvas::Create(540, 960, error);
    ASSERT_TRUE(target) << error;
    SceneDrawer(target->canvas(), *fonts, art, fresh.log()).Draw(fresh);
    EXPECT_TRUE(Near(target->Pixel(270, 480), c.aOnTop ? kRed : kBlue));
  }
}

TEST_F(DrawTest, HiddenDisabledAndDestroyedObjectsAreNotDrawn) {
  GameObject& parent = scene.Create("group");
  GameObject& child = SpriteAt("child", {-2, 0}, Color::Red());
  // The group stays at the origin, so the child's position of (-2, 0) is also its place in the
  // world.
  child.SetParent(parent.id());
  parent.SetActive(false);
  SpriteAt("disabled", {0, 0}, Color::Red()).sprite->enabled = false;
  // This test calls no RunFrame itself between Destroy and Draw, unlike the tests that clean up
  // after each case.
  scene.Destroy(SpriteAt("doomed", {2, 0}, Color::Red()).id());
  SpriteAt("clear", {0, 2}, Color::Clear());
  Draw();
  for (Vec2 p : {Vec2{-2, 0}, Vec2{0, 0}, Vec2{2, 0}, Vec2{0, 2}}) EXPECT_TRUE(Near(AtWorld(p), kBackground));
  // Switching the group on again brings the child back, so it was hidden by its parent alone and
  // its own state was untouched.
  parent.SetActive(true);
  Draw();
  EXPECT_TRUE(Near(AtWorld({-2, 0}), kRed));
}

TEST_F(DrawTest, AShownFullScreenPanelCoversTheView) {
  SpriteAt("tower", {0, 0}, Color::Red());
  GameObject& panel = Ui("PauseMenu", UiKind::kPanel, {0, 0, 1, 1});
  panel.ui->rect.stretch = true;
  Draw();
  // The steps sample a 9 by 9 grid from pixel 0 to 536 across and 0 to 952 down. The grid misses
  // the last column and row, so the far corner is checked separately below.
  for (int x = 0; x < 540; x += 67)
    for (int y = 0; y < 960; y += 119) EXPECT_TRUE(Near(canvas->Pixel(x, y), kBlue)) << x << ", " << y;
  EXPECT_TRUE(Near(canvas->Pixel(539, 959), kBlue));
  panel.SetActive(false);
  Draw();
  EXPECT_TRUE(Near(AtWorld({0, 0}), kRed));
}

TEST_F(DrawTest, AHalfTransparentImageBlendsWithWhatIsBelow) {
  // The ground has to reach beyond the second probe, which is about 2.7 units left of the centre
  // and 4.9 above it. A cell of one unit would leave that probe on the background.
  SpriteAt("ground", {0, 0}, Color::Red(), 20.0f);
  GameObject& fade = Ui("Fade", UiKind::kImage, {0, 0, 0, 0});
  fade.ui->rect.stretch = true;
  for (float alpha : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
    SCOPED_TRACE(alpha);
    fade.ui->color.a = alpha;
    Draw();
    // Black over red leaves the red that the fade lets through: alpha 0.25 gives 191.25, so 191,
    // and alpha 0.5 gives 127.5, which lround takes up to 128.
    const Rgba want{static_cast<Uint8>(std::lround(255.0f * (1.0f - alpha))), 0, 0, 255};
    EXPECT_TRUE(Near(At({270, 480}), want));
    EXPECT_TRUE(Near(At({10, 950}), want));
  }
}

TEST_F(DrawTest, UiRectanglesArePlacedFromTheLowerLeftWithinTheirParent) {
  GameObject& frame = Ui("frame", UiKind::kPanel, Color::Clear());
  frame.ui->rect = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}, false};  // 170..370 x 380..580
  // The badge is placed from the frame's lower left corner, (170, 380), so its offset (10, 20)
  // puts it at (180, 400). The frame itself is transparent and leaves the background visible
  // around the badge.
  GameObject& badge = Ui("badge", UiKind::kImage, Color::Red(), frame.id());
  badge.ui->rect = {{0, 0}, {0, 0}, {10, 20}, {50, 30}, false};  // 180..230 x 400..430
  Draw();
  EXPECT_TRUE(Near(At({185, 405}), kRed));
  EXPECT_TRUE(Near(At({225, 425}), kRed));
  // The three misses are each 5 units beyond the badge: left of it, below it and above it.
  EXPECT_TRUE(Near(At({175, 405}), kBackground));
  EXPECT_TRUE(Near(At({185, 395}), kBackground));
  EXPECT_TRUE(Near(At({185, 435}), kBackground));
}

TEST_F(DrawTest, UnpressableButtonsAreDimmedAndTogglesShowTheirState) {
  auto button = [&](const char* name, float x, bool pressable) {
    GameObject& b = Ui(name, UiKind::kButton, {0.2f, 0.6f, 1.0f, 1.0f});
    b.ui->rect = {{0, 0}, {0, 0}, {x, 100}, {100, 60}, false};
    b.ui->pressable = pressable;
  };
  button("Upgrade", 20, true);
  button("Sell", 200, false);
  auto toggle = [&](const char* name, float x, bool on) {
    GameObject& t = Ui(name, UiKind::kToggle, Color::White());
    t.ui->rect = {{0, 0}, {0, 0}, {x, 300}, {60, 60}, false};
    // The mark takes the text colour. Black on a white box lets one probe at the centre tell on
    // from off.
    t.ui->textColor = {0, 0, 0, 1};
    t.ui->isOn = on;
  };
  toggle("Sounds", 20, true);
  toggle("Music", 200, false);
  Draw();
  const Rgba pressable = At({70, 145});
  const Rgba dimmed = At({250, 145});
  // The colour (0.2, 0.6, 1.0) times 255 is (51, 153, 255): a pressable button shows its colour
  // unchanged.
  EXPECT_TRUE(Near(pressable, {51, 153, 255, 255}));
  // Only a clear drop in brightness is asked for, not an exact shade, so the amount of dimming may
  // change within these bounds.
  EXPECT_LT(dimmed.b, pressable.b - 60);
  EXPECT_LT(dimmed.g, pressable.g - 40);
  EXPECT_TRUE(Near(At({50, 330}), {0, 0, 0, 255}));  // the box's centre: marked
  EXPECT_TRUE(Near(At({230, 330}), kWhite));         // empty
}

// Counts the pixels of a logical rectangle that are close to a colour.
int CountNear(const OffscreenCanvas& c, ScreenRect r, Rgba want) {
  // The rectangle is measured from the lower left, while Pixel counts rows from the top, so y = 0
  // reads row 959. This holds only on a 540 x 960 canvas, where a logical unit is one pixel. The
  // right and upper edges are not counted, so 120 x 120 gives exactly 14400 pixels.
  int n = 0;
  for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      n += Close(c.Pixel(x, 960 - 1 - y), want, 8) ? 1 : 0;
  return n;
}

TEST_F(DrawTest, TextsAreDrawnInTheirColourInsideTheirRectangle) {
  GameObject& label = Ui("Money", UiKind::kText, Color::White());
  label.ui->rect = {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 80}, false};  // 120..420 x 440..520
  label.ui->text = "Money 1250";
  label.ui->fontSize = 40;
  label.ui->textColor = {0, 1, 0, 1};
  GameObject& floating = scene.Create("+25");
  floating.SetPosition({0, -3});
  floating.text.emplace();
  floating.text->text = "+25";
  floating.text->color = {1, 1, 0, 1};
  Draw();
  const Rgba green{0, 255, 0, 255};
  // Glyphs fill only part of the 24000 pixels of the box, and their blended edges are not close to
  // pure green, so the bound is kept low.
  EXPECT_GT(CountNear(*canvas, {120, 440, 300, 80}, green), 300);
  // The two strips lie above and below the box, each starting 10 pixels from its edge, and must
  // hold no green at all.
  EXPECT_EQ(CountNear(*canvas, {0, 530, 540, 100}, green), 0);
  EXPECT_EQ(CountNear(*canvas, {0, 340, 540, 90}, green), 0);
  // The world text sits around its object's screen point (270, 192).
  EXPECT_GT(CountNear(*canvas, {200, 160, 140, 64}, {255, 255, 0, 255}), 100);
}

TEST_F(DrawTest, TheLogicalScreenIsLetterboxedIntoAWiderOutput) {
  SpriteAt("tower", {2, 3}, Color::Red());
  Draw(1080, 1080);
  // Scale 1080 / 960 = 1.125; the 607.5 pixel wide view starts at x = 236.25.
  EXPECT_TRUE(Near(canvas->Pixel(100, 540), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(canvas->Pixel(1000, 540), {0, 0, 0, 255}));
  // Just 3.75 pixels inside the view's left edge. The right edge is at 843.75, so x = 1000 above
  // is in the other bar.
  EXPECT_TRUE(Near(canvas->Pixel(240, 540), kBackground));
  // The tower's logical pixel (462, 192) scaled and shifted: 236.25 + 462 * 1.125 = 756 and 192 *
  // 1.125 = 216.
  EXPECT_TRUE(Near(canvas->Pixel(756, 216), kRed));
  EXPECT_FLOAT_EQ(drawer->letterbox().scale, 1.125f);
  // A full-screen panel stays inside the view.
  Ui("menu", UiKind::kPanel, {0, 0, 1, 1}).ui->rect.stretch = true;
  Draw(1080, 1080);
  EXPECT_TRUE(Near(canvas->Pixel(540, 540), kBlue));
  EXPECT_TRUE(Near(canvas->Pixel(100, 540), {0, 0, 0, 255}));
  // The bars are cleared again each frame: nothing left there from before stays.
  SDL_FillRect(&canvas->surface(), nullptr, 0xFFFFFFFFu);
  // The whole surface was just painted white, so a bar that the drawer skipped would still be
  // white here.
  Draw(1080, 1080);
  EXPECT_TRUE(Near(canvas->Pixel(100, 540), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(canvas->Pixel(1000, 540), {0, 0, 0, 255}));
}

TEST_F(DrawTest, ShapesCoverTheirOutline) {
  struct Case {
    const char* image;
    Vec2 inside;
    Vec2 outside;
  };
  // Most outside points still lie within the shape's unit square, so a plain square would fail
  // them. For the circle, (0.3, 0.3) is 0.42 from the centre and (0.45, 0.45) is 0.64, on either
  // side of the radius 0.5. The hexagon's two rows show points to the left and right and flat
  // edges above and below.
  const Case cases[] = {
      {"circle", {0.3f, 0.3f}, {0.45f, 0.45f}},   {"ring", {0.0f, 0.45f}, {0.0f, 0.0f}},
      {"diamond", {0.2f, 0.2f}, {0.35f, 0.35f}},  {"triangle", {0.0f, 0.4f}, {-0.4f, 0.4f}},
      {"rounded", {0.38f, 0.0f}, {0.47f, 0.47f}}, {"hexagon", {0.45f, 0.0f}, {0.3f, 0.46f}},
      {"hexagon", {0.0f, 0.4f}, {0.0f, 0.47f}},   {"square", {0.47f, 0.47f}, {0.55f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    GameObject& o = SpriteAt(c.image, {0, 0}, Color::Red());
    o.sprite->image = c.image;
    // 128 pixels at 128 a unit make the shape one unit wide, reaching 0.5 from the origin each
    // way.
    o.sprite->pixels = {128, 128};
    o.sprite->pixelsPerUnit = 128;
    Draw();
    EXPECT_TRUE(Near(AtWorld(c.inside), kRed, 8));
    EXPECT_TRUE(Near(AtWorld(c.outside), kBackground, 8));
    // The shapes share one spot, so each must be gone before the next is drawn, or its red could
    // cover a point that has to show the background.
    scene.Destroy(o.id());
    scene.RunFrame();
  }
}

TEST_F(DrawTest, AnUnknownPictureIsDrawnWhiteAndReportedOnce) {
  SpriteAt("odd", {0, 0}, Color::White()).sprite->image = "no-such-picture";
  // Three draws, so a report made on every frame would be counted three times below.
  for (int i = 0; i < 3; ++i) Draw();
  EXPECT_TRUE(Near(AtWorld({0, 0}), kWhite));
  int reports = 0;
  for (const std::string& line : scene.log().Lines())
    reports += line.find("no-such-picture") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST_F(DrawTest, ParticleEffectsShowWhilePlaying) {
  for (const char* effect : {"explosion", "quake", "trail", "freeze", "glow"}) {
    SCOPED_TRACE(effect);
    GameObject& o = scene.Create(effect);
    o.particles.emplace();
    o.particles->effect = effect;
    o.particles->color = {1, 1, 0, 1};
    // The effect starts at the scene's present time, so the draw that follows shows it at its very
    // beginning.
    o.particles->startTime = scene.time().Time();
    Draw();
    const ScreenRect around{270 - 60, 480 - 60, 120, 120};
    // Effects may blend with the background, so full yellow and a darker yellow both count. The
    // two are too far apart for a pixel to be counted twice.
    EXPECT_GT(
        CountNear(*canvas, around, {255, 255, 0, 255}) + CountNear(*canvas, around, {150, 150, 20, 255}), 20);
    o.particles->Stop();
    Draw();
    // After Stop, every pixel of the square must be background again, with no particle fading out.
    EXPECT_EQ(CountNear(*canvas, around, kBackground), 120 * 120);
    scene.Destroy(o.id());
    scene.RunFrame();
  }
}

TEST_F(DrawTest, ALayersClipKeepsItsItemsInsideItsRectangle) {
  scene.SetSortingLayers({"Field", "Band"});
  // The field is the lower half of the screen; the band layer has no clip.
  scene.SetLayerClip("Field", {0, 0, 540, 480});
  // At 4 units the field would span y 288 to 672 on the screen, so the clip at 480 cuts it through
  // the middle.
  GameObject& field = SpriteAt("field", {0, 0}, Color::Red(), 4.0f);
  field.sprite->sortingLayer = "Field";
  GameObject& band = SpriteAt("band", {-2, 0}, {0, 0, 1, 1}, 1.0f);
  band.sprite->sortingLayer = "Band";
  // An effect without a sprite takes its layer's clip too.
  GameObject& glow = scene.Create("glow");
  glow.SetPosition({2, 1});
  glow.particles.emplace();
  glow.particles->effect = "glow";
  glow.particles->sortingLayer = "Field";
  Draw();
  EXPECT_TRUE(Near(AtWorld({0, -1}), kRed));
  EXPECT_TRUE(Near(AtWorld({0, 1}), kBackground));
  // The two probes are 2 pixels to either side of the clip's edge at 480.
  EXPECT_TRUE(Near(At({270, 478}), kRed));
  EXPECT_TRUE(Near(At({270, 482}), kBackground));
  EXPECT_TRUE(Near(AtWorld({-2, 0.4f}), kBlue)) << "unclipped";
  EXPECT_EQ(CountNear(*canvas, {150, 481, 240, 120}, kBackground), 240 * 120) << "the glow stays below";
}

TEST_F(DrawTest, OverlayPathsAreDotsDrawnAmongTheWorldsLayers) {
  scene.SetSortingLayers({"Ground", "Marker", "Tower"});
  SpriteAt("tower", {1, 0}, Color::Red()).sprite->sortingLayer = "Tower";
  SpriteAt("ground", {-1, 0}, {0, 1, 0, 1}).sprite->sortingLayer = "Ground";
  OverlayPath path;
  // Three legs of 2 units each, 6 in all, so a spacing of 0.5 puts dots at 0, 0.5 and so on up to
  // 6. The distance runs on through the corners: (0, -1) is at 3 and (0.5, -2) at 4.5.
  path.points = {{-2, 0}, {0, 0}, {0, -2}, {2, -2}};
  path.color = {0, 0, 1, 1};
  // A radius of 0.1 leaves 0.3 units free between neighbouring dots, so a point halfway, 0.25 from
  // both centres, shows what is below.
  path.dotRadius = 0.1f;
  path.spacing = 0.5f;
  path.sortingLayer = "Marker";
  Draw();
  drawer->Draw(scene, std::span<const OverlayPath>(&path, 1));
  // A dot every half unit along the path, round the corner: over the ground, under the tower.
  for (Vec2 dot : {Vec2{-2, 0}, Vec2{-1, 0}, Vec2{-0.5f, 0}, Vec2{0, -1}, Vec2{0.5f, -2}, Vec2{2, -2}})
    EXPECT_TRUE(Near(AtWorld(dot), kBlue)) << dot.x << ", " << dot.y;
  EXPECT_TRUE(Near(AtWorld({-0.75f, 0}), {0, 255, 0, 255})) << "between two dots";
  EXPECT_TRUE(Near(AtWorld({-1.75f, 0}), kBackground));
  EXPECT_TRUE(Near(AtWorld({1, 0}), kRed));
  // The offset moves every dot along the path.
  path.offset = 0.25f;
  drawer->Draw(scene, std::span<const OverlayPath>(&path, 1));
  // Dots now sit at 0.25, 0.75 and so on: (-1.75, 0) is at 0.25 and (0, -0.75) at 2.75, while the
  // path's start no longer has one.
  EXPECT_TRUE(Near(AtWorld({-1.75f, 0}), kBlue));
  EXPECT_TRUE(Near(AtWorld({-2, 0}), kBackground));
  EXPECT_TRUE(Near(AtWorld({0, -0.75f}), kBlue));
}

TEST_F(DrawTest, AScreenshotIsAPngOfTheScene) {
  SpriteAt("tower", {2, 3}, Color::Red());
  Ui("fade", UiKind::kImage, {0, 0, 0, 0.5f}).ui->rect = {{0, 0}, {0, 0}, {0, 0}, {100, 100}, false};
  std::string error;
  auto shot = Screenshot::Create(scene.log(), error);
  ASSERT_TRUE(shot) << error;
  const std::string path = (std::filesystem::temp_directory_path() / "holdline-sdl-shot.png").string();
  ASSERT_TRUE(shot->Save(scene, path, error)) << error;
  SurfacePtr png{IMG_Load(path.c_str())};
  // The picture is already in memory, and removing the file before the checks leaves nothing
  // behind when one of them fails.
  std::filesystem::remove(path);
  ASSERT_TRUE(png) << IMG_GetError();
  ASSERT_EQ(png->w, 540);
  ASSERT_EQ(png->h, 960);
  // Converting to a known format of 32 bits a pixel lets the lambda below read pixels as Uint32,
  // whatever format the loader chose.
  SurfacePtr rgba{SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_RGBA32, 0)};
  auto pixel = [&](int x, int row) {
    // The pitch is a row's length in bytes and may include padding, so the row is found with a
    // byte pointer before the cast to pixels.
    const auto* line =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch);
    Rgba p;
    SDL_GetRGBA(line[x], rgba->format, &p.r, &p.g, &p.b, &p.a);
    return p;
  };
  // Rows count from the top here: the tower at (2, 3) is at 270 + 192 and 480 - 288.
  EXPECT_TRUE(Near(pixel(462, 192), kRed));
  EXPECT_TRUE(Near(pixel(50, 910), {11, 13, 16, 255}));  // the fade over the background
  // A path that cannot be written must make Save return false and name that path in the error.
  EXPECT_FALSE(shot->Save(scene, "/nonexistent-folder/x.png", error));
  EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos);
}

}  // namespace
}  // namespace holdline::test
