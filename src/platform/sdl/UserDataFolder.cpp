/*
 * Copies the path SDL allocated into a string, then releases SDL's own buffer.
 */
#include "platform/sdl/UserDataFolder.h"

#include <SDL.h>

namespace holdline {

std::string UserDataFolder() {
  char* path = SDL_GetPrefPath("holdline", "holdline");
  if (!path) return {};
  std::string folder(path);
  SDL_free(path);
  return folder;
}

}  // namespace holdline
