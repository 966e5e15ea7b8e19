#include "platform/sdl/UserDataFolder.h"

#include <SDL.h>

namespace holdline {

std::string UserDataFolder(std::string& why) {
  char* path = SDL_GetPrefPath("holdline", "holdline");
  if (!path) {
    why = SDL_GetError();
    return {};
  }
  std::string folder(path);
  SDL_free(path);
  return folder;
}

}  // namespace holdline
