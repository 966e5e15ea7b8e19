// holdline: the game's command line (see app/CommandLine.h).
#include <iostream>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
  return holdline::RunCommandLine(argc, argv, HOLDLINE_VERSION, std::cin, std::cout, std::cerr);
}
