// Fuzzes the level loader: any bytes are either refused with a message naming the file, or give
// a level that the game can be built from and the greedy bot can plan on.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bots/MazePlan.h"
#include "level/EmbeddedData.h"
#include "level/LevelLoader.h"
#include "level/ServicesConfig.h"
#include "platform/Scene.h"
#include "scene/GameBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace holdline;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const LoadResult level = LoadLevel("fuzz.json", text);
  if (!level) {
    // A refusal always says where: the file's name starts the message.
    if (level.error.rfind("fuzz.json", 0) != 0) __builtin_trap();
    return 0;
  }
  const ServicesResult services = LoadServices("services.json", DefaultServicesJson());
  Scene scene(1);
  scene.log().SetEcho(false);
  BuildGame(scene, *level.value, *services.value);
  scene.RunPending();
  scene.RunFrame();
  const MazePlan plan(*level.value);
  (void)plan.RouteLength(plan.Order().size());
  return 0;
}
