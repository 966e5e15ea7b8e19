// Builds the HUD: the wave-icon strip under the camera, the bar across the top of the screen and
// the game's own controls. Both fill the game controller's fields of what they show.
#pragma once

#include "platform/ObjectId.h"

namespace holdline {

class GameController;
class Scene;
class UiMaker;
struct GameControllerData;

// The wave-icon strip just under the HUD bar, a child of `camera` so it moves with the view, and
// the band behind it; the controller fills the strip with the waves' icons.
void BuildWaveStrip(Scene& scene, ObjectId camera, GameController& game, const GameControllerData& data);

// The HUD bar (money, lives, score, wave, the clock, difficulty and the Pause control), the Start
// and Next controls above the shop row with the placeholder over Next, and the warning shown
// when a tower would close the path (hidden).
void BuildHud(const UiMaker& ui, float waveWait);

}  // namespace holdline
