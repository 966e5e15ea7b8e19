// The game-service set-up (data/services.json): every identifier constant and the step totals of
// the stepped achievements.
//
// The file is one JSON object mapping each constant's name to its value, every key required:
// the identifiers LEAD_HIGH_SCORES, ACH_1000, ACH_2500, ACH_5000, ACH_10000, ACH_TOP_FOR_ALL,
// ACH_EASY_WALK, ACH_THE_CHAMPIONS_LEAP, ACH_HARD_WORK, ACH_FLAWLESS_VICTORY and ACH_TOP_LEVEL
// (non-empty strings, all different), and the totals ACH_1000_STEPS, ACH_2500_STEPS,
// ACH_5000_STEPS, ACH_10000_STEPS and ACH_TOP_FOR_ALL_STEPS (whole numbers from 1).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "level/Loaded.h"

namespace holdline {

// Members are named as the game's constants, letter for letter.
struct ServicesConfig {
  std::string LEAD_HIGH_SCORES;
  std::string ACH_1000;
  std::string ACH_2500;
  std::string ACH_5000;
  std::string ACH_10000;
  std::string ACH_TOP_FOR_ALL;
  std::string ACH_EASY_WALK;
  std::string ACH_THE_CHAMPIONS_LEAP;
  std::string ACH_HARD_WORK;
  std::string ACH_FLAWLESS_VICTORY;
  std::string ACH_TOP_LEVEL;
  int ACH_1000_STEPS = 0;
  int ACH_2500_STEPS = 0;
  int ACH_5000_STEPS = 0;
  int ACH_10000_STEPS = 0;
  int ACH_TOP_FOR_ALL_STEPS = 0;

  // The step total of the stepped achievement with this identifier value; nothing for an
  // achievement that is unlocked in one go or an unknown identifier.
  std::optional<int> StepTotal(std::string_view identifier) const;
};

using ServicesResult = Loaded<ServicesConfig>;

// Parses and checks a services file given as text; `fileName` only names it in the error. Never
// throws, whatever the text holds.
ServicesResult LoadServices(std::string_view fileName, std::string_view jsonText);

// Reads the file at `path` and loads it; an unreadable file is an error naming the path.
ServicesResult LoadServicesFile(const std::string& path);

}  // namespace holdline
