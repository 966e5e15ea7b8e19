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
  TextCache cache(canvas->renderer(), *fonts, 3);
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

TEST_F(DrawTest, LongTextsWrapAtTheWidthGiven) {
  Draw();
  TextCache cache(canvas->renderer(), *fonts);
  const TextCache::Text* line = cache.Get("Upgrading the tower takes time", 20);
  const TextCache::Text* wrapped = cache.Get("Upgrading the tower takes time", 20, false, 120);
  ASSERT_TRUE(line && wrapped);
  EXPECT_GT(line->width, 120);
  EXPECT_LE(wrapped->width, 120);
  EXPECT_GE(wrapped->height, 2 * line->height);
}

}  // namespace
}  // namespace holdline::test
