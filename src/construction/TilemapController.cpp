/*
 * Passes each pointer click on to Click's subscribers; with none, nothing happens.
 */
#include "construction/TilemapController.h"

namespace holdline {

void TilemapController::OnPointerClick() {
  if (Click.Count() > 0) Click.Raise();
}

}  // namespace holdline
