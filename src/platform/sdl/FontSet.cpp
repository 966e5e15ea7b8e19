/*
 * Locates the DejaVu Sans files and hands out SDL_ttf fonts from a cache keyed by pixel size and
 * boldness. Find produces paths, Open checks them, starts SDL_ttf and makes a trial load, and Get
 * opens further sizes on demand. A FontSet is built only after TTF_Init succeeds, and its
 * destructor makes the matching TTF_Quit call.
 */
#include "platform/sdl/FontSet.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

namespace holdline {
namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// Asks fontconfig's command line tool for the file of a pattern; empty if it is not installed.
std::string FcMatch(const char* pattern) {
  // The pattern lands between single quotes in a shell command, so it must not contain one itself.
  // The format prints the bare path without a newline, which lets the output serve as a file name.
  const std::string command = std::string("fc-match -f '%{file}' '") + pattern + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) out += buffer.data();
  pclose(pipe);
  // fc-match answers with its nearest font even when DejaVu is missing: accept only DejaVu.
  if (out.find("DejaVuSans") == std::string::npos) return {};
  return IsFile(out) ? out : std::string{};
}

std::string Locate(const char* file, const char* pattern) {
  const std::string inFolder = std::string(kFontFolder) + file;
  if (IsFile(inFolder)) return inFolder;
  return FcMatch(pattern);
}

}  // namespace

std::optional<FontPaths> FontSet::Find() {
  FontPaths paths;
  paths.regular = Locate("DejaVuSans.ttf", "DejaVu Sans:style=Book");
  if (paths.regular.empty()) return std::nullopt;
  paths.bold = Locate("DejaVuSans-Bold.ttf", "DejaVu Sans:style=Bold");
  return paths;
}

std::unique_ptr<FontSet> FontSet::Open(const FontPaths& paths, std::string& error) {
  if (!IsFile(paths.regular)) {
    error = "font not found: " + (paths.regular.empty() ? std::string("DejaVu Sans") : paths.regular) +
            " (install the package fonts-dejavu-core)";
    return nullptr;
  }
  if (TTF_Init() != 0) {
    error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
    return nullptr;
  }
  // From here on an early return runs the destructor, which balances TTF_Init.
  std::unique_ptr<FontSet> fonts{new FontSet(paths)};
  if (!IsFile(fonts->paths_.bold)) fonts->paths_.bold.clear();
  if (!fonts->Get(16)) {
    error = "cannot open font " + paths.regular + ": " + TTF_GetError();
    return nullptr;
  }
  return fonts;
}

std::unique_ptr<FontSet> FontSet::Open(std::string& error) {
  const std::optional<FontPaths> paths = Find();
  if (!paths) {
    error = std::string("font not found: DejaVu Sans (looked in ") + kFontFolder +
            " and asked fc-match; install the package fonts-dejavu-core)";
    return nullptr;
  }
  return Open(*paths, error);
}

FontSet::~FontSet() {
  // Fonts must close while SDL_ttf is still running; left to member destruction, they would close
  // after TTF_Quit.
  fonts_.clear();
  TTF_Quit();
}

TTF_Font* FontSet::Get(int pixelSize, bool bold) {
  // Size and boldness are normalised before the lookup, so sizes 2 and 4 share one entry, as do
  // bold and regular when there is no bold file. A failed open leaves the slot null and is tried
  // again on the next call.
  pixelSize = std::clamp(pixelSize, 4, 512);
  bold = bold && !paths_.bold.empty();
  auto& slot = fonts_[{pixelSize, bold}];
  if (!slot) {
    slot.reset(TTF_OpenFont((bold ? paths_.bold : paths_.regular).c_str(), pixelSize));
    if (slot) TTF_SetFontWrappedAlign(slot.get(), TTF_WRAPPED_ALIGN_CENTER);
  }
  return slot.get();
}

}  // namespace holdline
