// The command line of `holdline`: the commands and options, and what each one runs.
#pragma once

#include <istream>
#include <ostream>
#include <string_view>

#include "session/ExitStatus.h"

namespace holdline {

// Parses the arguments and runs the command; returns the exit status. `version` is what
// --version shows; `in` and `out` carry the automation protocol, `err` every message.
int RunCommandLine(int argc, const char* const* argv, std::string_view version, std::istream& in,
                   std::ostream& out, std::ostream& err);

}  // namespace holdline
