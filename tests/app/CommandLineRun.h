// Runs the `holdline` command line in the test process, with its standard streams captured.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace holdline {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// `holdline <args...>` with `input` as its standard input, as version 1.2.3.
inline Outcome RunHoldline(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), "holdline");
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::istringstream in(input);
  std::ostringstream out, err;
  const int status = RunCommandLine(static_cast<int>(argv.size()), argv.data(), "1.2.3", in, out, err);
  return {status, out.str(), err.str()};
}

}  // namespace holdline
