#include "app/PageLoop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <string>

#include "automation/ControlPress.h"

namespace holdline {
namespace {

void PageTurn(void* arg) {
  auto* play = static_cast<WindowPlay*>(arg);
  const bool going = play->Turn();
  // When the first frame was drawn, in milliseconds since the page was asked for.
  EM_ASM({
    if (!Module.holdlineFirstFrameAt) Module.holdlineFirstFrameAt = performance.now();
  });
  if (going) return;
  emscripten_cancel_main_loop();
  const int status = play->status();
  EM_ASM(
      {
        Module.holdlinePlay = 0;
        if (Module.onGameEnded) Module.onGameEnded($0);
      },
      status);
  // Taken back from the browser's loop, which held it since PlayInPage.
  std::unique_ptr<WindowPlay> ended(play);
}

}  // namespace

Vec2 PageCanvasSize() {
  double width = 0.0;
  double height = 0.0;
  if (emscripten_get_element_css_size("#canvas", &width, &height) != EMSCRIPTEN_RESULT_SUCCESS) return {};
  return {static_cast<float>(width), static_cast<float>(height)};
}

WindowOptions PageWindowOptions(Log& log) {
  WindowOptions options;
  options.software = EM_ASM_INT({ return Module.holdlineRenderer == 'software' ? 1 : 0; }) != 0;
  std::array<char, 256> why{};
  EM_ASM({ stringToUTF8(Module.holdlineRendererWhy || 'the page did not look', $0, $1); }, why.data(),
         why.size());
  log.Tagged("page",
             std::string(options.software ? "drawing in software: " : "drawing with WebGL: ") + why.data());
  return options;
}

void PlayInPage(std::unique_ptr<WindowPlay> play) {
  // The loop owns the play from here: a C callback's argument cannot be a smart pointer.
  WindowPlay* held = play.release();
  EM_ASM({ Module.holdlinePlay = $0; }, held);
  emscripten_set_main_loop_arg(PageTurn, held, 0, 0);
}

}  // namespace holdline

// For the page's tests, which tap as a finger does (web/pre.js, Module.holdlinePointOf): where the
// control named `control` is shown, or with an empty name the world point (x, y), in the page's
// CSS pixels; 0 when there is no such point on the screen now (why goes to the console).
extern "C" EMSCRIPTEN_KEEPALIVE int holdline_page_point(void* arg, const char* control, float x, float y,
                                                        float* out) {
  using namespace holdline;
  auto* play = static_cast<WindowPlay*>(arg);
  Scene* scene = play ? play->scene() : nullptr;
  if (!scene) return 0;
  Vec2 screen = scene->WorldToScreen({x, y});
  if (control && *control) {
    const ControlTap tap = FindControlTap(*scene, control);
    if (!tap) {
      EM_ASM({ console.warn(UTF8ToString($0)); }, tap.error.c_str());
      return 0;
    }
    screen = tap.screen;
  } else if (!OnScreen(*scene, screen)) {
    return 0;
  }
  const Vec2 point = play->front().WindowPoint(*scene, screen);
  out[0] = point.x;
  out[1] = point.y;
  return 1;
}
#endif
