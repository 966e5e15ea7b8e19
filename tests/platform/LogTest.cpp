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
  // Lines share blocks of storage: a line with its own newline, an empty one or a long one must
  // not bleed into its neighbours, and a new block must not move the lines already written.
  Log log;
  log.SetEcho(false);
  const std::string longLine(1000, 'x');
  // Longer than a whole block of the log's storage.
  const std::string hugeLine(200 * 1024, 'y');
  std::vector<std::string> written{"two\nparts", "",    "\n", longLine, std::string("nul\0in", 6),
                                   hugeLine,     "last"};
  // Enough lines to fill several blocks, so some lines start a new one.
  for (int i = 0; i < 5000; ++i)
    written.push_back("line " + std::to_string(i) + std::string(static_cast<size_t>(i % 37), '.'));
  for (const std::string& line : written) log.Write(line);
  ASSERT_EQ(log.LineCount(), written.size());
  for (size_t i = 0; i < written.size(); ++i) EXPECT_EQ(log.Line(i), written[i]) << i;
  EXPECT_EQ(log.Take(), written);
  log.Write(log.Line(3));  // a line of the log itself, which the write may move
  EXPECT_EQ(log.Take(), (std::vector<std::string>{longLine}));
}

TEST(LogTest, OnlyTheLastWindowOfLinesIsKeptAndTakeSaysHowManyItMissed) {
  Log log;
  log.SetEcho(false);
  const std::size_t window = Log::kWindowLines;
  auto line = [](std::size_t i) { return "line " + std::to_string(i); };
  for (std::size_t i = 0; i < 3; ++i) log.Write(line(i));
  EXPECT_EQ(log.Take().size(), 3u);
  // Enough to go past the window several times over, so whole blocks of old lines are let go.
  const std::size_t total = 3 + 5 * window + 7;
  for (std::size_t i = 3; i < total; ++i) log.Write(line(i));
  EXPECT_EQ(log.LineCount(), total);
  EXPECT_EQ(log.FirstKept(), total - window);
  EXPECT_EQ(log.Line(total - window), line(total - window));

  const std::vector<std::string> taken = log.Take();
  ASSERT_EQ(taken.size(), window + 1);
  EXPECT_EQ(taken[0], "[log] " + std::to_string(total - window - 3) +
                          " lines were dropped: the log keeps the last " + std::to_string(window));
  EXPECT_EQ(taken[1], line(total - window));
  EXPECT_EQ(taken.back(), line(total - 1));
  const std::vector<std::string> kept = log.Lines();
  EXPECT_EQ(kept, std::vector<std::string>(taken.begin() + 1, taken.end()));

  // Taken often enough, nothing is missed and nothing is said.
  log.Write("after");
  EXPECT_EQ(log.Take(), std::vector<std::string>{"after"});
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
