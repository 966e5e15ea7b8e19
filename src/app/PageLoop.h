// The window game in a web page. The browser cannot be kept waiting inside main: the page's loop
// is the browser's animation frames, each of which runs one turn of the play.
#pragma once

#include <memory>
#include <ostream>

#include "app/WindowPlay.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/sdl/Window.h"

namespace holdline {

// Hands `play` to the browser's animation frames, one turn each, and returns at once (main then
// returns and the page goes on). The play is destroyed after its last turn, and the page's
// Module.onGameEnded(status) is called. In the browser build only.
void PlayInPage(std::unique_ptr<WindowPlay> play);

// The page's canvas size in CSS pixels (it fills the screen), for the game's layout: a phone
// taller than 9:16 gets a taller map view rather than bars. In the browser build only.
Vec2 PageCanvasSize();

// The window the page asks for: drawn in software where the page found the browser's WebGL drawn
// in software itself (web/pre.js decides before main), with WebGL otherwise. Says which and why in
// `log` ("[page] drawing with WebGL: ..." or "[page] drawing in software: ..."). In the browser
// build only.
WindowOptions PageWindowOptions(Log& log);

// The page's benchmark (index.html?bench=1, the command line's hidden --bench-page): defined in
// bench/web/page_bench.cpp, which only the browser build's program has. Returns at once, as
// PlayInPage does; non-zero, with the reason in `err`, when there is no window.
int RunPageBench(std::ostream& err);

}  // namespace holdline
