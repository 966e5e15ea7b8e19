// The outcome of loading one of our data files.
#pragma once

#include <optional>
#include <string>

namespace holdline {

template <class T>
struct Loaded {
  std::optional<T> value;  // set exactly when the file is good
  std::string error;       // otherwise "<file name>: <json path>: <problem>"

  explicit operator bool() const { return value.has_value(); }
};

}  // namespace holdline
