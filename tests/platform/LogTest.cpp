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
  ASSERT_EQ(log.LineCount(), 3u);
  EXPECT_EQ(log.Line(1), "[profile] moved aside");
  EXPECT_EQ(log.Line(2), "");
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Путь не найден", "[profile] moved aside", ""}));
}

TEST(LogTest, LinesComeBackExactlyAsWritten) {
  // Lines share one buffer: a line with its own newline, an empty one or a long one must not
  // bleed into its neighbours.
  Log log;
  log.SetEcho(false);
  const std::string longLine(1000, 'x');
  const std::vector<std::string> written{"two\nparts", "", "\n", longLine, std::string("nul\0in", 6), "last"};
  for (const std::string& line : written) log.Write(line);
  ASSERT_EQ(log.LineCount(), written.size());
  for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(log.Line(i), written[i]) << i;
  EXPECT_EQ(log.Take(), written);
  log.Write(log.Line(3));  // a line of the log itself, which the write may move
  EXPECT_EQ(log.Take(), (std::vector<std::string>{longLine}));
}

TEST(LogTest, EchoWritesEachLineWithItsNewline) {
  Log log;
  testing::internal::CaptureStderr();
  log.Write("first");
  log.Tagged("net", "second");
  log.SetEcho(false);
  log.Write("kept, not shown");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "first\n[net] second\n");
  EXPECT_EQ(log.LineCount(), 3u);
}

}  // namespace
}  // namespace holdline
