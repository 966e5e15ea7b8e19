/*
 * Holds ParseJsonText to two promises: a good text gives the same document as nlohmann's own
 * parser, and a bad one gives an error with a kind and, for duplicates and depth, the path of the
 * offending place. Nested and ManyKeys build the long inputs, and most tests run a table of texts
 * through the parser. Success is an empty optional, so EXPECT_FALSE on the call means the text was
 * accepted.
 */
#include "level/JsonParser.h"

#include <gtest/gtest.h>

#include "level/EmbeddedData.h"
#include "level/InputLimits.h"

namespace holdline {
namespace {

using Kind = JsonParseError::Kind;

// Opening and closing brackets balance, so the text is valid JSON at any depth and only the depth
// limit can refuse it.
std::string Nested(size_t depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

// {"k0":0,"k1":1,...}, then `extra` keys as they are, to find more than a few keys among.
std::string ManyKeys(size_t count, const std::string& extra = "") {
  std::string text = "{";
  for (size_t i = 0; i < count; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  return text + extra + "\"last\":0}";
}

// The document is the one the library's own parser makes, value types and key order included.
TEST(JsonParser, BuildsTheLibrarysDocument) {
  // The integers include the largest uint64 and the smallest int64, which a parser that went
  // through double would not keep.
  const std::string texts[] = {
      std::string(DefaultLevelJson()),
      R"({"z": [1, -2, 18446744073709551615, -9223372036854775808, 2.5e-3, 1E2, true, false, null],
          "a": {"": "", "\u00e9\ud83d\ude00": "tab\tquote\"", "nested": [[], {}, [{}]]}, "m": 0})",
      "\"just a string\"",
      " 42 ",
      ManyKeys(1000),
  };
  for (const std::string& text : texts) {
    nlohmann::ordered_json ordered;
    ASSERT_FALSE(ParseJsonText(text, ordered)) << text;
    EXPECT_EQ(ordered, nlohmann::ordered_json::parse(text));
    // Numbers of different types can compare equal in this library, so the dumps are compared too:
    // 1E2 must stay a float, and the keys must keep their order.
    EXPECT_EQ(ordered.dump(), nlohmann::ordered_json::parse(text).dump());
    nlohmann::json sorted;
    ASSERT_FALSE(ParseJsonText(text, sorted)) << text;
    EXPECT_EQ(sorted.dump(), nlohmann::json::parse(text).dump());
  }
}

TEST(JsonParser, RefusesTheSecondOfTwoEqualKeysByItsPath) {
  const struct {
    std::string text;
    std::string path;
    std::string key;
  } cases[] = {
      {R"({"x": 1, "x": 2})", "x", "x"},
      {R"({"a": {"b": 1, "b": 2}})", "a.b", "b"},
      {R"({"a": [{}, {"b": 1}, {"c": [0, {"d": 1, "d": 1}]}]})", "a[2].c[1].d", "d"},
      // A nested object's keys are its own, and so are its siblings'.
      {R"({"a": {"a": 1}, "b": [{"a": 1}, {"a": 2}], "a": 3})", "a", "a"},
      {R"([[{"k": 1}], [{"k": 1, "k": 1}]])", "[1][0].k", "k"},
      {"{\"big\": " + ManyKeys(5, "\"k3\": 0,") + "}", "big.k3", "k3"},
      {"{\"big\": " + ManyKeys(1000, "\"k0\": 0,") + "}", "big.k0", "k0"},
      {"{\"big\": " + ManyKeys(1000, "\"k999\": 0,") + "}", "big.k999", "k999"},
  };
  for (const auto& c : cases) {
    nlohmann::ordered_json out = "kept";
    const std::optional<JsonParseError> error = ParseJsonText(c.text, out);
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->kind, Kind::kDuplicateKey) << c.text;
    EXPECT_EQ(error->path, c.path) << c.text;
    EXPECT_EQ(error->key, c.key) << c.text;
    EXPECT_EQ(out, "kept") << "a refused text leaves the document as it was";
    nlohmann::json sorted;
    const std::optional<JsonParseError> sortedError = ParseJsonText(c.text, sorted);
    ASSERT_TRUE(sortedError) << c.text;
    EXPECT_EQ(sortedError->path, c.path) << c.text;
  }
}

TEST(JsonParser, RefusesNestingPastTheLimitWithoutRunningOutOfStack) {
  nlohmann::ordered_json out;
  EXPECT_FALSE(ParseJsonText(Nested(kMaxJsonDepth), out));
  std::string path;
  for (size_t depth = 1; depth <= kMaxJsonDepth; ++depth) path += "[0]";
  // Both depths give the same path, because the parser stops describing the nesting at the first
  // bracket past the limit. About a million brackets would exhaust the stack of a parser that
  // recursed once per level.
  for (const size_t depth : {kMaxJsonDepth + 1, size_t{1} << 20}) {
    const std::optional<JsonParseError> error = ParseJsonText(Nested(depth), out);
    ASSERT_TRUE(error) << depth;
    EXPECT_EQ(error->kind, Kind::kTooDeep);
    EXPECT_EQ(error->path, path) << depth;
  }
  // Three containers are already open around the nested arrays, so a depth that is fine alone
  // passes the limit here.
  const std::optional<JsonParseError> inObject =
      ParseJsonText(R"({"a": [{"b": )" + Nested(kMaxJsonDepth) + "}]}", out);
  ASSERT_TRUE(inObject);
  EXPECT_EQ(inObject->path.substr(0, 12), "a[0].b[0][0]");
}

TEST(JsonParser, ASyntaxErrorAnywhereWinsOverTheOtherProblems) {
  // The first text repeats a key before it breaks off after 15 characters, yet the error is the
  // missing brace at column 16. The second is too deep, but its one surplus bracket follows 65 +
  // 65 others, at column 131. A duplicate or depth error can therefore be reported only once the
  // rest has been parsed.
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {R"({"a": 1, "a": 2)",
       "parse error at line 1, column 16: syntax error while parsing object - unexpected end of input; "
       "expected '}'"},
      {Nested(kMaxJsonDepth + 1) + "]", "parse error at line 1, column 131"},
      {R"({"a": 1e400})", "number overflow parsing '1e400'"},
      {"", "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input"},
  };
  for (const auto& c : cases) {
    nlohmann::json out;
    const std::optional<JsonParseError> error = ParseJsonText(c.text, out);
    ASSERT_TRUE(error) << c.text;
    EXPECT_EQ(error->kind, Kind::kSyntax) << c.text;
    EXPECT_EQ(error->message.substr(0, c.message.size()), c.message) << error->message;
  }
}

}  // namespace
}  // namespace holdline
