#include "platform/sdl/FrontEnd.h"

#include <SDL.h>

#include <algorithm>

namespace holdline {

std::unique_ptr<FrontEnd> FrontEnd::Open(const FrontEndOptions& options, Log& log, std::string& error) {
  std::unique_ptr<FrontEnd> front{new FrontEnd(log)};
  // Fonts come first, so a missing font fails before a window appears.
  front->fonts_ = FontSet::Open(error);
  if (!front->fonts_) return nullptr;
  front->window_ = Window::Open(options.window, log, error);
  if (!front->window_) return nullptr;
  if (options.audio) front->audio_ = std::make_unique<AudioOutput>(log, front->synth_);
  return front;
}

FrontEnd::~FrontEnd() {
  End();
  // Textures and sounds go before the canvas and the device they belong to.
  drawer_.reset();
  audio_.reset();
  window_.reset();
}

void FrontEnd::SetSpeed(int multiplier) {
  speed_ = std::clamp(multiplier, 1, FrameClock::kMaxSpeed);
}

InputMapper::Geometry FrontEnd::Geometry(const Scene& scene) const {
  const Vec2 pixels = window_->PixelSize();
  return {Letterbox::Fit(scene.camera().screen, static_cast<int>(pixels.x), static_cast<int>(pixels.y)),
          window_->PointSize(), pixels};
}

Vec2 FrontEnd::WindowPoint(const Scene& scene, Vec2 logical) const {
  const InputMapper::Geometry g = Geometry(scene);
  const Vec2 pixel = g.box.ToOutput(logical);
  return {g.outputSize.x > 0 ? pixel.x * g.windowSize.x / g.outputSize.x : pixel.x,
          g.outputSize.y > 0 ? pixel.y * g.windowSize.y / g.outputSize.y : pixel.y};
}

int FrontEnd::Run(Scene& scene, std::function<void()> perFrame) {
  Begin(scene, std::move(perFrame));
  while (Turn()) WaitForNextTurn();
  return 0;
}

void FrontEnd::Begin(Scene& scene, std::function<void()> perFrame) {
  End();
  if (!drawer_) drawer_ = std::make_unique<SceneDrawer>(window_->canvas(), *fonts_, art_, *log_);
  playing_ = std::make_unique<Playing>();
  playing_->scene = &scene;
  playing_->perFrame = std::move(perFrame);
  // The audio follows every simulation frame, in its drawing phase, while the scene is played.
  playing_->previousOnDraw = scene.onDraw;
  scene.onDraw = [this, &scene, previous = playing_->previousOnDraw] {
    if (previous) previous();
    if (audio_) audio_->Sync(scene);
  };
  playing_->last = SDL_GetPerformanceCounter();
  SDL_EnableScreenSaver();
}

void FrontEnd::End() {
  if (!playing_) return;
  playing_->scene->onDraw = std::move(playing_->previousOnDraw);
  playing_.reset();
  if (audio_) audio_->HaltAll();
  SDL_EnableScreenSaver();
}

bool FrontEnd::Turn() {
  if (!playing_) return false;
  Playing& p = *playing_;
  Scene& scene = *p.scene;
  if (scene.platform().quitRequested) {
    End();
    return false;
  }
  const InputMapper::Geometry geometry = Geometry(scene);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
        event.type == SDL_RENDER_DEVICE_RESET)
      p.stale = true;
    input_.Handle(event, geometry);
  }
  if (input_.quit()) {
    End();
    return false;
  }
  if (std::vector<Key> keys = input_.TakeKeys(); !keys.empty() && onKeys && !input_.pointerHeld())
    onKeys(keys);
  if (input_.TakeBackgrounded() && onBackground) onBackground();

  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 now = SDL_GetPerformanceCounter();
  const int frames = p.clock.Advance(static_cast<double>(now - p.last) / ticksPerSecond, speed_);
  p.last = now;
  for (int i = 0; i < frames && !scene.platform().quitRequested; ++i) {
    FrameInput in;
    if (!injected_.empty()) {
      in = injected_.front();
      injected_.pop_front();
    } else {
      in = input_.NextFrame();
    }
    scene.RunFrame(in);
    ++simulated_;
    if (p.perFrame) p.perFrame();
  }
  if (scene.platform().quitRequested) {
    End();
    return false;
  }

  if (scene.platform().screenAwake != p.screenAwake) {
    p.screenAwake = scene.platform().screenAwake;
    p.screenAwake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
  }
  if (input_.minimised()) return true;
  // A frame like the one on the screen is neither drawn nor presented: a menu or the pause
  // costs next to nothing, on a phone's battery too.
  if (drawer_->Compose(scene, overlay ? overlay() : Overlay{}) || p.stale) {
    drawer_->Render();
    window_->canvas().Present();
    ++drawn_;
    p.stale = false;
  }
  return true;
}

void FrontEnd::WaitForNextTurn() const {
  if (!playing_) return;
  // Vsync, where it holds, has kept the loop to the display; where it does not (a software
  // renderer, some drivers), or when nothing was presented, this waits for the next frame.
  const double since = static_cast<double>(SDL_GetPerformanceCounter() - playing_->last) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
  const double wait = input_.minimised() ? 0.01 : playing_->clock.UntilNextFrame(since);
  if (wait >= 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
}

}  // namespace holdline
