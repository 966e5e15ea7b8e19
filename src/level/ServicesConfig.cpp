/*
 * Loads the identifiers and step totals of the game's leaderboard and achievements from JSON. Two
 * constant tables of member pointers drive everything: the field list is built from them, the
 * duplicate check walks the first, and StepTotal searches the second. A new identifier therefore
 * needs a row in the first table, and one in the second if it counts steps.
 */
#include "level/ServicesConfig.h"

#include "level/InputLimits.h"
#include "level/JsonReader.h"

namespace holdline {

namespace {

using S = ServicesConfig;

// The identifiers in the order the file lists them.
constexpr std::pair<std::string_view, std::string S::*> kIdentifiers[] = {
    {"LEAD_HIGH_SCORES", &S::LEAD_HIGH_SCORES},
    {"ACH_1000", &S::ACH_1000},
    {"ACH_2500", &S::ACH_2500},
    {"ACH_5000", &S::ACH_5000},
    {"ACH_10000", &S::ACH_10000},
    {"ACH_TOP_FOR_ALL", &S::ACH_TOP_FOR_ALL},
    {"ACH_EASY_WALK", &S::ACH_EASY_WALK},
    {"ACH_THE_CHAMPIONS_LEAP", &S::ACH_THE_CHAMPIONS_LEAP},
    {"ACH_HARD_WORK", &S::ACH_HARD_WORK},
    {"ACH_FLAWLESS_VICTORY", &S::ACH_FLAWLESS_VICTORY},
    {"ACH_TOP_LEVEL", &S::ACH_TOP_LEVEL},
};

// Each stepped achievement with the key of its total.
struct Stepped {
  // A pointer to the member, not its value, as the value is known only once a file is loaded.
  std::string S::*identifier;
  std::string_view key;
  int S::*total;
};
constexpr Stepped kStepped[] = {
    {&S::ACH_1000, "ACH_1000_STEPS", &S::ACH_1000_STEPS},
    {&S::ACH_2500, "ACH_2500_STEPS", &S::ACH_2500_STEPS},
    {&S::ACH_5000, "ACH_5000_STEPS", &S::ACH_5000_STEPS},
    {&S::ACH_10000, "ACH_10000_STEPS", &S::ACH_10000_STEPS},
    {&S::ACH_TOP_FOR_ALL, "ACH_TOP_FOR_ALL_STEPS", &S::ACH_TOP_FOR_ALL_STEPS},
};

// Every key is required, and a total is at least 1.
std::vector<Field<S>> Fields() {
  std::vector<Field<S>> fields;
  for (const auto& [key, member] : kIdentifiers) fields.push_back(Required(key, member));
  for (const Stepped& stepped : kStepped)
    fields.push_back(Required(stepped.key, stepped.total, Between(1, 1000000000)));
  return fields;
}

void CheckServices(const S& services) {
  // Two constants with one value would make two achievements count as one.
  for (size_t i = 0; i < std::size(kIdentifiers); ++i) {
    // Compares each pair once and reports the later key.
    for (size_t j = 0; j < i; ++j) {
      if (services.*kIdentifiers[i].second == services.*kIdentifiers[j].second) {
        Fail(std::string(kIdentifiers[i].first),
             "has the same value as " + std::string(kIdentifiers[j].first));
      }
    }
  }
}

ServicesConfig ReadServices(const Json& json) {
  ServicesConfig services;
  ReadObject(json, "", Fields(), services);
  // Needs all identifiers read, so it follows ReadObject.
  CheckServices(services);
  return services;
}

}  // namespace

// Searches by the loaded value, not by the key. An identifier without steps, or an unknown one,
// gives nullopt. The values differ after CheckServices, so at most one row matches.
std::optional<int> ServicesConfig::StepTotal(std::string_view identifier) const {
  for (const Stepped& stepped : kStepped) {
    if (this->*stepped.identifier == identifier) return this->*stepped.total;
  }
  return std::nullopt;
}

ServicesResult LoadServices(std::string_view fileName, std::string_view jsonText) {
  return LoadJson<ServicesConfig>(fileName, jsonText, ReadServices);
}

ServicesResult LoadServicesFile(const std::string& path) {
  return LoadJsonFile<ServicesConfig>(path, kMaxServicesFileBytes, ReadServices);
}

}  // namespace holdline
