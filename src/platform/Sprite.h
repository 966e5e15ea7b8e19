// What a sprite display holds: the render model the front end draws.
#pragma once

#include <string>

#include "platform/Math.h"

namespace holdline {

struct Sprite {
  static constexpr const char* kWhite = "white";  // the engine's 4 x 4 white texture

  std::string image = kWhite;  // name of a picture made at start-up
  Color color = Color::White();
  std::string sortingLayer = "Default";
  int order = 0;
  Vec2 pivot{0.5f, 0.5f};  // in the picture, 0..1 from the lower left corner
  float pixelsPerUnit = 4.0f;
  Vec2 pixels{4.0f, 4.0f};  // picture size in pixels
  bool enabled = true;

  // Size in world units before the object's scale.
  Vec2 UnscaledSize() const { return pixels / pixelsPerUnit; }
};

// A text drawn in the world (floating texts, level badges).
struct WorldText {
  std::string text;
  Color color = Color::White();
  float size = 0.5f;  // letter height in world units
  std::string sortingLayer = "Text";
  int order = 0;
  bool enabled = true;
};

// A particle effect: the front end draws it while it plays.
struct ParticleEmitter {
  std::string effect;  // e.g. "explosion", "trail", "quake"
  Color color = Color::White();
  bool playing = true;
  float startTime = 0.0f;  // scaled time it started, for drawing
  // Where an emitter on an object without a sprite is drawn (one with a sprite follows it): on
  // this sorting layer at this order, or above the whole world while the layer is empty.
  std::string sortingLayer;
  int order = 0;

  void Stop() { playing = false; }
};

}  // namespace holdline
