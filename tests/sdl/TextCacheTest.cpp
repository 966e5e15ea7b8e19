// Text textures: rendered once per distinct text, reused across frames, dropped when unused.
#include "platform/sdl/TextCache.h"

#include "DrawFixture.h"

namespace holdline::test {
namespace {

TEST_F(DrawTest, ATextIsRenderedOnceForManyFramesAndAgainOnlyWhenItChanges) {
  GameObject& money = Ui("Money", UiKind::kText, Color::White());
  money.ui->text = "1250";
  GameObject& floating = scene.Create("reward");
  floating.text.emplace();
  floating.text->text = "+25";
  for (int i = 0; i < 100; ++i) {
    floating.text->color.a = 1.0f - static_cast<float>(i) / 100.0f;  // fading costs no render
    floating.SetPosition({0, static_cast<float>(i) * 0.01f});
    Draw();
  }
  EXPECT_EQ(drawer->texts().renders(), 2u);
  money.ui->text = "1275";
  for (int i = 0; i < 10; ++i) Draw();
  EXPECT_EQ(drawer->texts().renders(), 3u);
}

TEST_F(DrawTest, TextsUnusedForAWhileAreDropped) {
  Draw();
  TextCache cache(canvas->canvas(), *fonts, 3);
  for (int frame = 0; frame < 5; ++frame) {
    ASSERT_NE(cache.Get("kept", 20), nullptr);
    if (frame == 0) {
      ASSERT_NE(cache.Get("dropped", 20), nullptr);
    }
    cache.EndFrame();
  }
  EXPECT_EQ(cache.size(), 1u);
  ASSERT_NE(cache.Get("dropped", 20), nullptr);
  EXPECT_EQ(cache.renders(), 3u);
  // Size, weight and wrap width are part of a text's identity; an empty text draws nothing.
  cache.Get("kept", 21);
  cache.Get("kept", 20, true);
  cache.Get("kept", 20, false, 50);
  EXPECT_EQ(cache.renders(), 6u);
  EXPECT_EQ(cache.Get("", 20), nullptr);
}

TEST_F(DrawTest, TextsAreFittedIntoTheirBox) {
  Draw();
  TextCache cache(canvas->canvas(), *fonts);
  const TextCache::Text* line = cache.Get("Upgrading the tower takes time", 20);
  ASSERT_TRUE(line);
  ASSERT_GT(line->width, 120);
  // Several words wrap at the box's width, at full size while the lines fit its height.
  const TextCache::Text* wrapped = cache.Fit("Upgrading the tower takes time", 20, false, 120, 200);
  ASSERT_TRUE(wrapped);
  EXPECT_LE(wrapped->width, 120);
  EXPECT_GE(wrapped->height, 2 * line->height);
  // Too high for a low box: smaller, down to half size at most.
  const TextCache::Text* squeezed = cache.Fit("Upgrading the tower takes time", 20, false, 120, 50);
  ASSERT_TRUE(squeezed);
  EXPECT_LT(squeezed->height, wrapped->height);
  // One word is never broken: it is drawn smaller to fit on its line.
  const TextCache::Text* word = cache.Get("Achievements", 30);
  const TextCache::Text* fitted = cache.Fit("Achievements", 30, false, word->width / 2 + 10, 40);
  ASSERT_TRUE(word && fitted);
  EXPECT_LT(fitted->width, word->width * 3 / 4);
  EXPECT_LT(fitted->height, word->height);
  // A text that fits is drawn as asked, and the choice is reused.
  const uint64_t renders = cache.renders();
  const TextCache::Text* fits = cache.Fit("Quit", 30, false, 300, 40);
  ASSERT_TRUE(fits);
  EXPECT_EQ(fits, cache.Get("Quit", 30));
  for (int i = 0; i < 5; ++i) cache.Fit("Quit", 30, false, 300, 40);
  EXPECT_EQ(cache.renders(), renders + 1);
}

}  // namespace
}  // namespace holdline::test
