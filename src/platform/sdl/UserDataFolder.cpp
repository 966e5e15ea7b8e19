#include "platform/sdl/UserDataFolder.h"

#include <SDL.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace holdline {

#if defined(__EMSCRIPTEN__)

// The page (web/pre.js) mounts the folder on IndexedDB and reads it in before main runs; it
// leaves Module.holdlineStorageProblem set when the browser refused.
std::string UserDataFolder(std::string& why) {
  const int size = EM_ASM_INT({
    const problem = Module.holdlineStorageProblem;
    return problem ? lengthBytesUTF8(String(problem)) + 1 : 0;
  });
  if (size > 0) {
    std::string problem(static_cast<std::size_t>(size), '\0');
    EM_ASM({ stringToUTF8(String(Module.holdlineStorageProblem), $0, $1); }, problem.data(), size);
    problem.resize(static_cast<std::size_t>(size - 1));
    why = problem;
    return {};
  }
  return "/profile/";
}

std::function<void()> UserDataWriteThrough() {
  return [] { EM_ASM({ Module.holdlinePersist(); }); };
}

#else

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

std::function<void()> UserDataWriteThrough() {
  return {};
}

#endif

}  // namespace holdline
