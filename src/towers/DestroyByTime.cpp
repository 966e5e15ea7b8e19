/*
 * Schedules the object's own removal, `lifetime` seconds ahead, at its start.
 */
#include "towers/DestroyByTime.h"

#include "platform/Scene.h"

namespace holdline {

void DestroyByTime::OnStart() {
  scene().DestroyAfter(id(), lifetime);
}

}  // namespace holdline
