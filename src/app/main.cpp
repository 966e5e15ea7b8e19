// holdline: the game's command line.
#include <CLI/CLI.hpp>
#include <iostream>

int main(int argc, char** argv) {
  CLI::App app{"Holdline: a mazing tower-defence game"};
  app.set_version_flag("--version", std::string("holdline ") + HOLDLINE_VERSION);
  CLI11_PARSE(app, argc, argv);
  std::cout << app.help();
  return 0;
}
