/*
 * Loads the embedded services configuration, first unchanged and then with one fault introduced at
 * a time. The unchanged text must yield a value whose step totals can be looked up by achievement
 * id; each faulty text must yield no value and one exact message naming the source and, where one
 * is at fault, the key.
 */
#include "level/ServicesConfig.h"

#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "level/EmbeddedData.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;

TEST(ServicesConfig, LoadsTheDefaultFileWithItsTotals) {
  const ServicesResult result = LoadServices("services.json", DefaultServicesJson());
  // Stops the test here on failure, since the next line dereferences the optional value.
  ASSERT_TRUE(result) << result.error;
  const ServicesConfig& services = *result.value;
  EXPECT_FALSE(services.LEAD_HIGH_SCORES.empty());
  EXPECT_EQ(services.ACH_TOP_FOR_ALL_STEPS, 1000);
  EXPECT_EQ(services.StepTotal(services.ACH_1000), 1000);
  EXPECT_EQ(services.StepTotal(services.ACH_2500), 2500);
  EXPECT_EQ(services.StepTotal(services.ACH_5000), 5000);
  EXPECT_EQ(services.StepTotal(services.ACH_10000), 10000);
  EXPECT_EQ(services.StepTotal(services.ACH_TOP_FOR_ALL), 1000);
  // An id that is configured but has no step count gives the same nullopt as an unknown id.
  EXPECT_EQ(services.StepTotal(services.ACH_HARD_WORK), std::nullopt);
  EXPECT_EQ(services.StepTotal("no such achievement"), std::nullopt);
}

TEST(ServicesConfig, RefusesBadFilesWithTheirMessages) {
  const struct {
    // Takes the document by reference so that a case can replace the root itself, as the array
    // case does.
    std::function<void(Json&)> change;
    const char* error;
  } cases[] = {
      {[](Json& s) { s.erase("ACH_TOP_LEVEL"); }, "services.json: ACH_TOP_LEVEL: is missing"},
      {[](Json& s) { s["ACH_TOP_LEVE"] = "x"; }, "services.json: ACH_TOP_LEVE: unknown key"},
      {[](Json& s) { s["ACH_1000"] = 1000; }, "services.json: ACH_1000: must be a string"},
      {[](Json& s) { s["ACH_HARD_WORK"] = ""; }, "services.json: ACH_HARD_WORK: must not be empty"},
      {[](Json& s) { s["ACH_HARD_WORK"] = s["ACH_EASY_WALK"]; },
       "services.json: ACH_HARD_WORK: has the same value as ACH_EASY_WALK"},
      {[](Json& s) { s["ACH_5000_STEPS"] = 0; },
       "services.json: ACH_5000_STEPS: must be between 1 and 1000000000"},
      {[](Json& s) { s = Json::array(); }, "services.json: must be an object"},
  };
  for (const auto& c : cases) {
    // Parsed anew for each case, so one case's fault can't carry over into the next and change its
    // message.
    Json services = Json::parse(DefaultServicesJson());
    c.change(services);
    const ServicesResult result = LoadServices("services.json", services.dump());
    EXPECT_FALSE(result.value.has_value());
    EXPECT_EQ(result.error, c.error);
  }
  // The message starts with the path as given, followed by the system's text for a missing file.
  EXPECT_EQ(LoadServicesFile("/nonexistent/services.json").error,
            "/nonexistent/services.json: cannot be read: No such file or directory");
}

}  // namespace
}  // namespace holdline
