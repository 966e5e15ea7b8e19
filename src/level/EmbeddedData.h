// The data files built into the binary (the build turns each into a generated source file).
#pragma once

#include <string_view>

namespace holdline {

// The text of data/levels/default.json, valid for the whole run.
std::string_view DefaultLevelJson();
// The text of data/services.json, valid for the whole run.
std::string_view DefaultServicesJson();

}  // namespace holdline
