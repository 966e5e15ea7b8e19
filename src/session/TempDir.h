// A fresh private directory under the system's temporary folder, removed with its contents when
// the object goes, or when SIGTERM or SIGINT ends the process first (see SignalCleanup).
#pragma once

#include <memory>
#include <string>

#include "session/SignalCleanup.h"

namespace holdline {

class TempDir {
 public:
  // Makes "<tmp>/<prefix>XXXXXX"; nullptr, with `error` set, when no directory could be made.
  static std::unique_ptr<TempDir> Make(const std::string& prefix, std::string& error);

  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }

 private:
  explicit TempDir(std::string path) : path_(std::move(path)), cleanup_(path_) {}

  std::string path_;
  SignalCleanup cleanup_;
};

}  // namespace holdline
