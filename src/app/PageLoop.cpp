#include "app/PageLoop.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include "automation/ControlPress.h"

namespace holdline {
namespace {

void PageTurn(void* arg) {
  auto* play = static_cast<WindowPlay*>(arg);
  if (play->Turn()) return;
  emscripten_cancel_main_loop();
  const int status = play->status();
  // Taken back from the browser's loop, which held it since PlayInPage.
  std::unique_ptr<WindowPlay> ended(play);
  ended.reset();
  EM_ASM(
      {
        if (Module.onGameEnded) Module.onGameEnded($0);
      },
      status);
}

}  // namespace

void PlayInPage(std::unique_ptr<WindowPlay> play) {
  // The loop owns the play from here: a C callback's argument cannot be a smart pointer.
  WindowPlay* held = play.release();
  EM_ASM({ Module.holdlinePlay = $0; }, held);
  emscripten_set_main_loop_arg(PageTurn, held, 0, 0);
}

}  // namespace holdline
#endif
