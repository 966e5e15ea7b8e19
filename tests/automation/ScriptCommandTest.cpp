/*
 * Feeds single lines of JSON text to ParseScriptCommand and checks the result it hands back, with
 * no session or scene involved. A refused line must give a false result whose error contains an
 * expected fragment, and an accepted one must give a command holding the values written in the
 * line. The refusals run as tables of BadLine rows, once for the variety of mistakes and once for
 * tokens so long that the message has to shorten them. The accepted lines are checked one after
 * another through a single reused result.
 */
#include "automation/ScriptCommand.h"

#include <gtest/gtest.h>

#include "platform/Format.h"

namespace holdline {
namespace {

using Kind = ScriptCommand::Kind;

// One row of a refusal table. The line is a std::string because some rows are built at run time by
// joining long runs of characters.
struct BadLine {
  std::string line;
  std::string error;  // a part of the message that says what is wrong
};

TEST(ScriptCommand, RefusesBadLinesWithAMessageNamingTheProblem) {
  // Where a row has two things wrong, the expected text also fixes which is reported. The deeply
  // nested row puts its brackets in a field that state does not take, yet must give the depth
  // message; at just over a million bytes it must also fit within kMaxLineLength. The last row is
  // one byte over that limit and must be called too long, not bad JSON.
  const BadLine cases[] = {
      {"", "not JSON"},
      {"not json", "not JSON"},
      {"{\"cmd\":\"state\"", "not JSON"},
      {"{\"cmd\":\"advance\",\"seconds\":NaN}", "not JSON"},
      {"{\"cmd\":\"advance\",\"seconds\":1e400}", "not JSON"},
      {"{\"cmd\":\"press\",\"control\":\"\\ud800\"}", "not JSON"},
      {"[1,2]", "want one JSON object, got an array"},
      {"\"state\"", "want one JSON object, got a string"},
      {"{}", "missing field \"cmd\""},
      {"{\"cmd\":7}", "cmd: want a string, got a number"},
      {"{\"cmd\":\"no-such-command\"}", "unknown command \"no-such-command\""},
      {"{\"cmd\":\"state\",\"extra\":1}", "unknown field \"extra\" for state"},
      {"{\"cmd\":\"advance\",\"seconds\":1,\"seconds\":2}", "field \"seconds\" given twice"},
      {"{\"cmd\":\"tap\",\"x\":{\"a\":1,\"a\":2},\"y\":0}", "field \"a\" given twice"},
      {"{\"cmd\":\"state\",\"x\":" + std::string(500000, '[') + std::string(500000, ']') + "}",
       ": nested deeper than 64 arrays and objects"},
      {"{\"cmd\":\"advance\"}", "missing field \"seconds\" for advance"},
      {"{\"cmd\":\"advance\",\"seconds\":\"x\"}", "seconds: want a number from 0 to 3600, got a string"},
      {"{\"cmd\":\"advance\",\"seconds\":-1}", "seconds: want a number from 0 to 3600, got -1"},
      {"{\"cmd\":\"advance\",\"seconds\":1e300}", "seconds: want a number from 0 to 3600"},
      {"{\"cmd\":\"frames\",\"count\":2.5}", "count: want a whole number from 0 to 216000, got 2.5"},
      {"{\"cmd\":\"frames\",\"count\":-3}", "count: want a whole number"},
      {"{\"cmd\":\"frames\",\"count\":18446744073709551615}", "count: want a whole number"},
      {"{\"cmd\":\"frames\",\"count\":true}", "count: want a whole number from 0 to 216000, got a boolean"},
      {"{\"cmd\":\"press\",\"control\":3}", "control: want a non-empty string, got a number"},
      {"{\"cmd\":\"press\",\"control\":\"\"}", "control: want a non-empty string"},
      {"{\"cmd\":\"tap\",\"x\":1}", "missing field \"y\" for tap"},
      {"{\"cmd\":\"tap\",\"x\":1,\"y\":1e7}", "y: want a world coordinate"},
      {"{\"cmd\":\"tap\",\"x\":null,\"y\":0}",
       "x: want a world coordinate (a number of at most 1e6 in size), got null"},
      {"{\"cmd\":\"drag\",\"from\":[0],\"to\":[1,1],\"seconds\":1}", "from: want [x, y], got an array of 1"},
      {"{\"cmd\":\"drag\",\"from\":[0,0],\"to\":{\"x\":1},\"seconds\":1}", "to: want [x, y], got an object"},
      {"{\"cmd\":\"path\",\"from\":[0,\"a\"],\"to\":[1,1]}", "from[1]: want a world coordinate"},
      {"{\"cmd\":\"key\",\"key\":\"menu\"}", "key: want \"back\""},
      {"{\"cmd\":\"app\",\"paused\":1}", "paused: want true or false, got a number"},
      {"{\"cmd\":\"screenshot\"}", "missing field \"file\" for screenshot"},
      {std::string(ScriptCommand::kMaxLineLength + 1, ' '), "line too long"},
  };
  for (const BadLine& c : cases) {
    const ScriptCommandResult r = ParseScriptCommand(c.line);
    EXPECT_FALSE(r) << c.line;
    // A search, not an equality check, so the wording around the fragment may change freely. The
    // excerpt of 80 characters keeps the million-byte row out of this failure message.
    EXPECT_NE(r.error.find(c.error), std::string::npos) << c.line.substr(0, 80) << "\n  gave: " << r.error;
  }
}

TEST(ScriptCommand, AnErrorQuotesOnlyTheStartOfAHugeTokenAndSaysHowLongItIs) {
  const std::string huge(500'000, 'q');
  // The end of a shortened quotation: an ellipsis, the closing quote, then the token's full
  // length, counted without its JSON quotes.
  const std::string cut = "\u2026\" (500000 bytes)";
  const BadLine cases[] = {
      {"{\"cmd\":\"" + huge + "\"}", "unknown command \"qqq"},
      {"{\"cmd\":\"state\",\"" + huge + "\":1}", "unknown field \"qqq"},
      {"{\"cmd\":\"advance\",\"seconds\":1,\"" + huge + "\":1,\"" + huge + "\":2}", "given twice"},
      {"{\"cmd\":\"key\",\"key\":\"" + huge + "\"}", "key: want \"back\""},
      {"{\"cmd\":\"state\",\"" + huge, "not JSON"},
  };
  for (const BadLine& c : cases) {
    const ScriptCommandResult r = ParseScriptCommand(c.line);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error.substr(0, 300);
    // Repeating the token whole would take at least 500000 bytes, so a bound tied to the excerpt
    // size catches any message that fails to cut it.
    EXPECT_LT(r.error.size(), 2 * kExcerptBytes) << r.error.substr(0, 300);
    EXPECT_NE(r.error.find("\u2026"), std::string::npos) << r.error.substr(0, 300);
    EXPECT_NE(r.error.find("bytes)"), std::string::npos) << r.error.substr(0, 300);
  }
  // Checked on the first row alone, where the quoted token is exactly the 500000 letters; the loop
  // asks the others only for some byte count.
  EXPECT_NE(ParseScriptCommand(cases[0].line).error.find(cut), std::string::npos);
}

TEST(ScriptCommand, ReadsEveryCommandsFields) {
  ScriptCommandResult r = ParseScriptCommand(R"({"cmd":"advance","seconds":1.5})");
  // Stops the test on failure, because the next lines read through r.command.
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.command->kind, Kind::kAdvance);
  // Exact comparison works because 1.5, like the other fractions used here, has an exact binary
  // form.
  EXPECT_EQ(r.command->seconds, 1.5);

  // The fields come in mixed order with cmd third, so the parser cannot rely on cmd being first.
  r = ParseScriptCommand(R"({"seconds":0.25,"to":[3,-2.5],"cmd":"drag","from":[-1,4]})");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.command->kind, Kind::kDrag);
  EXPECT_EQ(r.command->from, (Vec2{-1, 4}));
  EXPECT_EQ(r.command->to, (Vec2{3, -2.5f}));
  EXPECT_EQ(r.command->seconds, 0.25);

  // The largest count allowed: the range in the refusal message, 0 to 216000, includes its upper
  // end.
  r = ParseScriptCommand(R"({"cmd":"frames","count":216000})");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.command->count, 216000);

  r = ParseScriptCommand(R"({"cmd":"tap","x":-2,"y":7.5})");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.command->point, (Vec2{-2, 7.5f}));

  r = ParseScriptCommand(R"({"cmd":"press","control":"Shop:Frost Gun"})");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.command->control, "Shop:Frost Gun");

  // The spaces around the object are deliberate: blanks outside the braces must not cause a
  // refusal.
  r = ParseScriptCommand(R"( {"cmd":"app","paused":false} )");
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.command->kind, Kind::kApp);
  EXPECT_FALSE(r.command->paused);

  for (const char* line : {R"({"cmd":"state"})", R"({"cmd":"log"})", R"({"cmd":"quit"})",
                           R"({"cmd":"key","key":"back"})", R"({"cmd":"save-replay","file":"r.json"})"})
    EXPECT_TRUE(ParseScriptCommand(line)) << line;
}

}  // namespace
}  // namespace holdline
