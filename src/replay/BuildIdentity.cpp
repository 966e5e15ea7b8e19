/*
 * Joins what the compiler and the C library tell about the running build into one labelled string,
 * whose hash serves as the build's id.
 */
#include "replay/BuildIdentity.h"

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

#include "replay/ContentHash.h"

namespace holdline {

std::string BuildIdentity::Describe() const {
  return "holdline " + version + " (build " + build + ")";
}

BuildIdentity CurrentBuild(std::string_view version) {
  std::string what = "version " + std::string(version);
#if defined(__VERSION__)
  what += "; compiler " + std::string(__VERSION__);
#endif
  // __cplusplus tells the language standards apart, 202002 for C++20; the pointer size is 8 on a
  // 64-bit build.
  what += "; c++ " + std::to_string(__cplusplus) + "; pointer " + std::to_string(sizeof(void*));
#if defined(__x86_64__)
  what += "; x86-64";
#elif defined(__aarch64__)
  what += "; aarch64";
#endif
#if defined(__GLIBC__)
  // The maths functions come from the C library at run time: another version may round differently.
  what += "; glibc " + std::string(gnu_get_libc_version());
#endif
#if defined(HOLDLINE_SOURCE_REVISION)
  what += "; source " + std::string(HOLDLINE_SOURCE_REVISION);
#endif
  return {std::string(version), ContentHash(what)};
}

}  // namespace holdline
