/*
 * Looks achievements up by linear scan; the returned pointer lasts only while `achievements` is
 * unchanged.
 */
#include "services/GPS.h"

namespace holdline {

const GPS::Achievement* GPS::Find(std::string_view id) const {
  for (const Achievement& a : achievements)
    if (a.id == id) return &a;
  return nullptr;
}

}  // namespace holdline
