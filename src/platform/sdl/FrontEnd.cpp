#include "platform/sdl/FrontEnd.h"

#include <SDL.h>

#include <algorithm>

namespace holdline {

std::unique_ptr<FrontEnd> FrontEnd::Open(const FrontEndOptions& options, Log& log, std::string& error) {
  std::unique_ptr<FrontEnd> front{new FrontEnd(log)};
  front->fonts_ = FontSet::Open(error);
  if (!front->fonts_) return nullptr;
  front->window_ = Window::Open(options.window, log, error);
  if (!front->window_) return nullptr;
  if (options.audio) front->audio_ = std::make_unique<AudioOutput>(log, front->synth_);
  return front;
}

FrontEnd::~FrontEnd() {
  // Textures and sounds go before the renderer and the device they belong to.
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

int FrontEnd::Run(Scene& scene, std::function<void()> perFrame) {
  if (!drawer_) drawer_ = std::make_unique<SceneDrawer>(window_->renderer(), *fonts_, art_, *log_);

  // The audio follows every simulation frame, in its drawing phase, while this loop runs.
  struct RestoreHook {
    Scene& scene;
    std::function<void()> previous;
    ~RestoreHook() { scene.onDraw = std::move(previous); }
  } restore{scene, scene.onDraw};
  scene.onDraw = [this, &scene, previous = restore.previous] {
    if (previous) previous();
    if (audio_) audio_->Sync(scene);
  };

  FrameClock clock;
  const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  bool screenAwake = false;
  // The window's content must be drawn again though the scene did not change (first shown,
  // uncovered, resized, back from the background).
  bool stale = true;
  SDL_EnableScreenSaver();
  while (!scene.platform().quitRequested) {
    const InputMapper::Geometry geometry = Geometry(scene);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
          event.type == SDL_RENDER_DEVICE_RESET)
        stale = true;
      input_.Handle(event, geometry);
    }
    if (input_.quit()) break;
    if (std::vector<Key> keys = input_.TakeKeys(); !keys.empty() && onKeys && !input_.pointerHeld())
      onKeys(keys);
    if (input_.TakeBackgrounded() && onBackground) onBackground();

    const Uint64 now = SDL_GetPerformanceCounter();
    const int frames = clock.Advance(static_cast<double>(now - last) / ticksPerSecond, speed_);
    last = now;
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
      if (perFrame) perFrame();
    }
    if (scene.platform().quitRequested) break;

    if (scene.platform().screenAwake != screenAwake) {
      screenAwake = scene.platform().screenAwake;
      screenAwake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
    }
    if (input_.minimised()) {
      SDL_Delay(10);
      continue;
    }
    // A frame like the one on the screen is neither drawn nor presented: a menu or the pause
    // costs next to nothing, on a phone's battery too.
    if (drawer_->Compose(scene, overlay ? overlay() : Overlay{}) || stale) {
      drawer_->Render();
      SDL_RenderPresent(&window_->renderer());
      ++drawn_;
      stale = false;
    }
    // Vsync, where it holds, has kept the loop to the display; where it does not (a software
    // renderer, some drivers), or when nothing was presented, this waits for the next frame.
    const double since = static_cast<double>(SDL_GetPerformanceCounter() - last) / ticksPerSecond;
    const double wait = clock.UntilNextFrame(since);
    if (wait >= 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
  }
  if (audio_) audio_->HaltAll();
  SDL_EnableScreenSaver();
  return 0;
}

}  // namespace holdline
