// Parsing JSON text into a document, in time and memory linear in the text.
//
// The library's own parser keeps the last of two equal keys without a word, and its callback
// form, which could tell, rescans a container's elements at every object's end and so takes
// quadratic time on a long array of objects; its ordered object type also searches every key
// it inserts. This parser follows the library's tokenizer event by event instead: each value is
// appended where it belongs, a key is looked up among its object's keys so far (through a hash
// index once an ordered object holds more than a few) to refuse one given twice, and nesting past
// kMaxJsonDepth is refused, so no later recursive walk of the document can run out of stack. A
// syntax error anywhere wins over the other problems, which are reported for the first place they
// occur.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace holdline {

// "parent.key", or "key" at the root; a key too long to repeat in a message is cut (Excerpt).
std::string ChildPath(std::string_view parent, std::string_view key);
// "parent[index]".
std::string IndexPath(std::string_view parent, size_t index);

struct JsonParseError {
  enum class Kind { kSyntax, kDuplicateKey, kTooDeep };
  Kind kind = Kind::kSyntax;
  // kSyntax: the library's message without its tag, "parse error at line L, column C: ..." (or
  // "number overflow parsing '1e400'"); it may quote bytes of the text as they are.
  std::string message;
  // kDuplicateKey: the JSON path of the second one ("waves[1].hp"); kTooDeep: the path of the
  // first array or object past the limit.
  std::string path;
  std::string key;  // kDuplicateKey: the key given twice
};

// Parses `text` into `out`: nothing when the whole text is one JSON value, else its first
// problem, and `out` is left as it was. Keys keep the file's order (ordered_json) or are sorted
// (json). Throws only when memory runs out.
std::optional<JsonParseError> ParseJsonText(std::string_view text, nlohmann::ordered_json& out);
std::optional<JsonParseError> ParseJsonText(std::string_view text, nlohmann::json& out);

// Adds a key known not to be in `object` yet (one taken from a map, say) at its end; a null
// `object` becomes an object first. The ordered object's operator[] searches every key before it
// adds one, which makes filling a large object quadratic.
void AppendNewKey(nlohmann::ordered_json& object, std::string key, nlohmann::ordered_json value);

}  // namespace holdline
