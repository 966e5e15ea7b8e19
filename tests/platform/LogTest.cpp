#include "platform/Log.h"

#include <gtest/gtest.h>

namespace holdline {
namespace {

TEST(LogTest, TakeHandsOutEachLineOnceAndLinesKeepsAll) {
  Log log;
  log.SetEcho(false);
  log.Write("Путь не найден");
  log.Tagged("profile", "moved aside");
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"Путь не найден", "[profile] moved aside"}));
  EXPECT_TRUE(log.Take().empty());
  log.Write("");
  EXPECT_EQ(log.Take(), (std::vector<std::string>{""}));
  EXPECT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.Lines()[1], "[profile] moved aside");
}

}  // namespace
}  // namespace holdline
