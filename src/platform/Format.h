// Numbers as the game shows them in UI texts.
#pragma once

#include <string>

namespace holdline {

// The shortest decimal text that reads back to the same float: "7", "2.5", "0.1", "-3".
// Values from 1e-5 up to 1e7 never use an exponent; smaller and larger ones may ("1e-06", "1e+07").
std::string ShortestFloat(float value);
// A whole number in decimal: "-42".
std::string IntText(long long value);

}  // namespace holdline
