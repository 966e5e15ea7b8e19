// The window game in a web page. The browser cannot be kept waiting inside main: the page's loop
// is the browser's animation frames, each of which runs one turn of the play.
#pragma once

#include <memory>

#include "app/WindowPlay.h"

namespace holdline {

// Hands `play` to the browser's animation frames, one turn each, and returns at once (main then
// returns and the page goes on). The play is destroyed after its last turn, and the page's
// Module.onGameEnded(status) is called. In the browser build only.
void PlayInPage(std::unique_ptr<WindowPlay> play);

}  // namespace holdline
