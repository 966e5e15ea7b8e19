// C++20 library pieces that older standard libraries lack (libc++ 13, the web build's), under
// names of our own that forward to the standard ones wherever those exist.
#pragma once

#include <memory>
#include <type_traits>
#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
// clang warns at every coroutine that it found its traits in std::experimental; that is the only
// place this library has them. Left in force for the rest of the translation unit on purpose.
#if defined(__has_warning)
#if __has_warning("-Wdeprecated-experimental-coroutine")
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
#endif
#endif
#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace holdline {

#if __has_include(<coroutine>)
template <class Promise = void>
using CoroutineHandle = std::coroutine_handle<Promise>;
using SuspendAlways = std::suspend_always;
#else
template <class Promise = void>
using CoroutineHandle = std::experimental::coroutine_handle<Promise>;
using SuspendAlways = std::experimental::suspend_always;
#endif

// std::bit_cast: the bits of `from` as a `To` of the same size.
template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(
      sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>,
      "BitCast needs two trivially copyable types of the same size");
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

// std::make_unique_for_overwrite for arrays: `count` default-initialised elements, so plain data is
// left unwritten.
template <class T>
std::unique_ptr<T> MakeUniqueForOverwrite(std::size_t count) {
  static_assert(std::is_unbounded_array_v<T>, "MakeUniqueForOverwrite makes arrays: write T[]");
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<T>(count);
#else
  return std::unique_ptr<T>(new std::remove_extent_t<T>[count]);
#endif
}

}  // namespace holdline
