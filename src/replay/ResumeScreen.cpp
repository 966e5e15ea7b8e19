/*
 * Carries an unfinished game's re-simulation forward in slices while a small scene of its own
 * shows a progress bar. Begin turns the offered game into a resumption and gives the front end a
 * callback to Step; Step runs frames, widens the bar and, when nothing is left, requests the quit
 * that ends the Turns. Finish reads done_ to tell a completed game from a window closed early.
 */
#include "replay/ResumeScreen.h"

#include <chrono>

#include "platform/Scene.h"
#include "platform/sdl/FrontEnd.h"

namespace holdline {
namespace {

constexpr float kBarWidth = 400.0f;
constexpr float kBarHeight = 24.0f;
// Wall time spent re-simulating per drawn frame: the rest keeps the window responsive.
constexpr std::chrono::milliseconds kSlice{12};
// The clock is read between batches of this many frames, so a slice can overrun by up to one
// batch.
constexpr uint64_t kFramesPerStep = 30;

GameObject& Element(Scene& scene, const char* name, UiKind kind, ObjectId parent, Vec2 size, Color color) {
  GameObject& o = scene.Create(name, parent);
  o.ui = UiElement{};
  o.ui->kind = kind;
  o.ui->rect.size = size;
  o.ui->color = color;
  return o;
}

}  // namespace

std::unique_ptr<RecordedGame> ResumeScreen::Resume(FrontEnd& front, std::unique_ptr<RecordedGame> offering,
                                                   std::string& error) {
  std::unique_ptr<ResumeScreen> screen = Begin(front, std::move(offering), error);
  if (!screen) return nullptr;
  while (front.Turn()) front.WaitForNextTurn();
  return screen->Finish(error);
}

std::unique_ptr<ResumeScreen> ResumeScreen::Begin(FrontEnd& front, std::unique_ptr<RecordedGame> offering,
                                                  std::string& error) {
  // Read before the move below, after which `offering` no longer holds the game.
  const Vec2 screenSize = offering->session().scene().camera().screen;
  std::unique_ptr<RecordedGame::Resumption> resumption =
      RecordedGame::BeginResume(std::move(offering), error);
  if (!resumption) return nullptr;
  std::unique_ptr<ResumeScreen> screen(new ResumeScreen(std::move(resumption)));
  screen->screen_.camera().screen = screenSize;
  // The callback keeps a bare pointer to the screen, so the returned owner must stay alive as long
  // as the front end takes Turns.
  front.Begin(screen->screen_, [s = screen.get()] { s->Step(); });
  return screen;
}

ResumeScreen::ResumeScreen(std::unique_ptr<RecordedGame::Resumption> resumption)
    : resumption_(std::move(resumption)) {
  screen_.log().SetEcho(false);
  GameObject& panel =
      Element(screen_, "resumeScreen", UiKind::kPanel, {}, {}, Color{0.08f, 0.09f, 0.11f, 1.0f});
  panel.ui->rect.stretch = true;
  GameObject& caption =
      Element(screen_, "caption", UiKind::kText, panel.id(), {500.0f, 60.0f}, Color::White());
  caption.ui->rect.offset = {0.0f, 60.0f};
  caption.ui->text = "Resuming the unfinished game\u2026";
  caption.ui->textColor = Color::White();
  GameObject& bar = Element(screen_, "bar", UiKind::kImage, panel.id(), {kBarWidth, kBarHeight},
                            Color{0.3f, 0.32f, 0.36f, 1.0f});
  GameObject& fill =
      Element(screen_, "fill", UiKind::kImage, bar.id(), {0.0f, kBarHeight}, Color{0.45f, 0.8f, 0.5f, 1.0f});
  // Anchored and pivoted at the left middle, the fill grows rightwards from the bar's left edge:
  // at a progress of 0.25 it is 100 of the 400 pixels wide.
  fill.ui->rect.anchor = {0.0f, 0.5f};
  fill.ui->rect.pivot = {0.0f, 0.5f};
  fill_ = fill.id();
}

void ResumeScreen::Step() {
  const auto until = std::chrono::steady_clock::now() + kSlice;
  while (!done_ && std::chrono::steady_clock::now() < until) done_ = !resumption_->Step(kFramesPerStep);
  if (GameObject* f = screen_.Get(fill_))
    f->ui->rect.size.x = kBarWidth * static_cast<float>(resumption_->Progress());
  if (done_) screen_.platform().quitRequested = true;
}

std::unique_ptr<RecordedGame> ResumeScreen::Finish(std::string& error) {
  if (!done_) {
    // The empty error tells the caller that the window was closed, not that the recording failed.
    error.clear();
    return nullptr;
  }
  return resumption_->Finish();
}

}  // namespace holdline
