// The page's benchmark (index.html?bench=1, built into the browser build only): the large world
// of frame_cost (300 enemies, 60 towers, 300 projectiles, every effect) simulated and drawn into
// the page's canvas for 10 s, one frame per animation frame, as the game is. Then the page's title
// and the console say `fps=<x> sim_ms=<median> draw_ms=<median> present_ms=<median>
// renderer=<webgl|software>`: the animation frames drawn per second, the median wall time of a
// frame's simulation and of its drawing (the draw calls made and presented; a GPU's own work is in
// the fps), the part of that spent presenting, and how the page drew.
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "LargeWorld.h"
#include "app/PageLoop.h"
#include "platform/sdl/FrontEnd.h"
#include "platform/sdl/SceneDrawer.h"
#include "view/RouteOverlay.h"

namespace holdline {
namespace {

constexpr double kSeconds = 10.0;

struct PageBench {
  Log log;
  std::unique_ptr<FrontEnd> front;
  std::unique_ptr<bench::World> world;
  std::unique_ptr<SceneDrawer> drawer;
  std::unique_ptr<RouteOverlay> routes;
  std::vector<double> sim;
  std::vector<double> draw;
  std::vector<double> present;  // the part of draw that hands the picture to the page
  std::chrono::steady_clock::time_point start;
  bool started = false;
};

double Milliseconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

void BenchFrame(void* arg) {
  auto* b = static_cast<PageBench*>(arg);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point t0 = Clock::now();
  // The first animation frame starts the clock: loading and warming up are not measured.
  if (!b->started) {
    b->started = true;
    b->start = t0;
  }
  b->world->Frame();
  const Clock::time_point t1 = Clock::now();
  b->drawer->Draw(b->world->scene(), b->routes->Paths());
  const Clock::time_point drawn = Clock::now();
  b->front->window().canvas().Present();
  const Clock::time_point t2 = Clock::now();
  b->sim.push_back(Milliseconds(t1 - t0));
  b->draw.push_back(Milliseconds(t2 - t1));
  b->present.push_back(Milliseconds(t2 - drawn));
  const double elapsed = std::chrono::duration<double>(t2 - b->start).count();
  if (elapsed < kSeconds) return;
  emscripten_cancel_main_loop();
  char line[192];
  std::snprintf(line, sizeof line, "fps=%.1f sim_ms=%.2f draw_ms=%.2f present_ms=%.2f renderer=%s",
                static_cast<double>(b->sim.size()) / elapsed, Median(b->sim), Median(b->draw),
                Median(b->present), b->front->window().accelerated() ? "webgl" : "software");
  EM_ASM(
      {
        const line = UTF8ToString($0);
        document.title = line;
        console.log(line);
      },
      line);
  std::unique_ptr<PageBench> done(b);  // taken back from the browser's loop
}

}  // namespace

int RunPageBench(std::ostream& err) {
  auto b = std::make_unique<PageBench>();
  std::string error;
  FrontEndOptions options;
  options.window = PageWindowOptions(b->log);
  b->front = FrontEnd::Open(options, b->log, error);
  if (!b->front) {
    err << "holdline: " << error << '\n';
    return 1;
  }
  b->world = std::make_unique<bench::World>(bench::kFullEnemies, bench::kFullTowers, true);
  b->drawer = std::make_unique<SceneDrawer>(b->front->window().canvas(), b->front->fonts(), b->front->art(),
                                            b->world->scene().log());
  b->routes = std::make_unique<RouteOverlay>(b->world->scene());
  // The loop owns the benchmark from here, as PlayInPage's loop owns the play.
  emscripten_set_main_loop_arg(BenchFrame, b.release(), 0, 0);
  return 0;
}

}  // namespace holdline
#endif
