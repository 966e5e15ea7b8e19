#include "level/JsonParser.h"

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "level/InputLimits.h"
#include "platform/Format.h"

namespace holdline {

namespace {

// The keys of an ordered object so far, which the object keeps as a plain list of entries, to
// tell a key given twice at once: a few keys are compared one by one; past them a table of their
// hashes (open addressing, at most half full) points at the entries worth comparing.
class KeyIndex {
 public:
  // Whether `entries` holds `key`.
  template <class Entries>
  bool Contains(const Entries& entries, const std::string& key) {
    hash_ = std::hash<std::string>{}(key);
    if (slots_.empty()) {
      for (const auto& entry : entries) {
        if (entry.first == key) return true;
      }
      return false;
    }
    for (size_t i = hash_ & Mask(); slots_[i].entry != 0; i = (i + 1) & Mask()) {
      if (slots_[i].hash == hash_ && (entries.begin() + (slots_[i].entry - 1))->first == key) return true;
    }
    return false;
  }

  // Takes in the entry just appended, with the key Contains was asked about last.
  template <class Entries>
  void Added(const Entries& entries) {
    if (!slots_.empty()) {
      if (2 * entries.size() > slots_.size()) Grow();
      Insert(hash_, entries.size());
    } else if (entries.size() > kScanned) {
      slots_.resize(4 * kScanned);
      for (size_t i = 0; i < entries.size(); ++i) {
        Insert(std::hash<std::string>{}((entries.begin() + i)->first), i + 1);
      }
    }
  }

 private:
  static constexpr size_t kScanned = 8;

  struct Slot {
    size_t hash = 0;
    size_t entry = 0;  // the entry's index + 1; 0: a free slot
  };

  size_t Mask() const { return slots_.size() - 1; }

  void Insert(size_t hash, size_t entry) {
    size_t i = hash & Mask();
    while (slots_[i].entry != 0) i = (i + 1) & Mask();
    slots_[i] = {hash, entry};
  }

  void Grow() {
    const std::vector<Slot> old = std::move(slots_);
    slots_.assign(2 * old.size(), Slot{});
    for (const Slot& slot : old) {
      if (slot.entry != 0) Insert(slot.hash, slot.entry);
    }
  }

  std::vector<Slot> slots_;  // a power of two long, or empty
  size_t hash_ = 0;          // of the key asked about last
};

// Receives the tokenizer's events and builds the document. Paths are only made for a problem,
// from the stack of open containers, so a good text costs no string per element.
template <class BasicJson>
class DocumentBuilder {
 public:
  using number_integer_t = typename BasicJson::number_integer_t;
  using number_unsigned_t = typename BasicJson::number_unsigned_t;
  using number_float_t = typename BasicJson::number_float_t;
  using string_t = typename BasicJson::string_t;
  using binary_t = typename BasicJson::binary_t;

  explicit DocumentBuilder(BasicJson& root) : root_(root) {}

  bool null() { return Add(BasicJson(nullptr)); }
  bool boolean(bool value) { return Add(BasicJson(value)); }
  bool number_integer(number_integer_t value) { return Add(BasicJson(value)); }
  bool number_unsigned(number_unsigned_t value) { return Add(BasicJson(value)); }
  bool number_float(number_float_t value, const string_t& /*text*/) { return Add(BasicJson(value)); }
  bool string(string_t& value) { return Add(BasicJson(value)); }
  bool binary(binary_t& value) { return Add(BasicJson::binary(value)); }  // never in JSON text
  bool start_object(std::size_t /*unknown*/) { return Open(BasicJson::value_t::object); }
  bool start_array(std::size_t /*unknown*/) { return Open(BasicJson::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(string_t& key) {
    if (problem_) return true;
    Frame& frame = frames_.back();
    const auto& object = frame.container->template get_ref<const object_t&>();
    bool repeated = false;
    if constexpr (kOrdered) {
      repeated = frame.keys.Contains(object, key);
    } else {
      repeated = object.find(key) != object.end();
    }
    if (repeated) {
      problem_ = JsonParseError{JsonParseError::Kind::kDuplicateKey, {}, ChildPath(Path(false), key), key};
      return true;
    }
    frame.key = key;
    return true;
  }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const typename BasicJson::exception& error) {
    // "[json.exception.parse_error.101] parse error at ...": the tag means nothing to a reader.
    std::string_view what = error.what();
    const size_t tag = what.starts_with("[") ? what.find("] ") : std::string_view::npos;
    if (tag != std::string_view::npos) what.remove_prefix(tag + 2);
    syntax_ = std::string(what);
    return false;
  }

  const std::optional<std::string>& syntax() const { return syntax_; }
  const std::optional<JsonParseError>& problem() const { return problem_; }

 private:
  using object_t = typename BasicJson::object_t;
  // Its objects keep their keys in the file's order, in a plain list.
  static constexpr bool kOrdered = std::is_same_v<BasicJson, nlohmann::ordered_json>;

  struct Frame {
    BasicJson* container = nullptr;
    size_t count = 0;  // elements so far, for an array
    string_t key;      // for an object: the key of the value that comes next, or that is open
    KeyIndex keys;     // for an ordered object
  };

  // Puts a value where the text has it; returns where it now lives. Null after a problem: from
  // then on only the syntax is checked.
  BasicJson* Place(BasicJson&& value) {
    if (problem_) return nullptr;
    if (frames_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Frame& frame = frames_.back();
    if (frame.container->is_array()) {
      auto& array = frame.container->template get_ref<typename BasicJson::array_t&>();
      array.push_back(std::move(value));
      ++frame.count;
      return &array.back();
    }
    auto& object = frame.container->template get_ref<object_t&>();
    if constexpr (kOrdered) {
      // The ordered object's own insert searches its keys; this one is known to be new.
      object.emplace_back(frame.key, std::move(value));
      frame.keys.Added(object);
      return &object.back().second;
    } else {
      return &object.emplace(frame.key, std::move(value)).first->second;
    }
  }

  bool Add(BasicJson&& value) {
    Place(std::move(value));
    return true;
  }

  bool Open(typename BasicJson::value_t type) {
    if (problem_) return true;
    if (frames_.size() >= kMaxJsonDepth) {
      problem_ = JsonParseError{JsonParseError::Kind::kTooDeep, {}, Path(true), {}};
      return true;
    }
    BasicJson* container = Place(BasicJson(type));
    frames_.push_back(Frame{container, 0, {}, {}});
    return true;
  }

  bool Close() {
    if (!problem_) frames_.pop_back();
    return true;
  }

  // The path of the innermost open container, or with `next` that of the value about to be
  // placed in it.
  std::string Path(bool next) const {
    std::string path;
    for (size_t i = 0; i < frames_.size(); ++i) {
      const bool innermost = i + 1 == frames_.size();
      if (innermost && !next) break;
      const Frame& frame = frames_[i];
      // A container below the innermost is the last element placed in its parent.
      path = frame.container->is_array() ? IndexPath(path, innermost ? frame.count : frame.count - 1)
                                         : ChildPath(path, frame.key);
    }
    return path;
  }

  BasicJson& root_;
  std::vector<Frame> frames_;
  std::optional<JsonParseError> problem_;
  std::optional<std::string> syntax_;
};

template <class BasicJson>
std::optional<JsonParseError> Parse(std::string_view text, BasicJson& out) {
  BasicJson root;
  DocumentBuilder<BasicJson> builder(root);
  BasicJson::sax_parse(text.begin(), text.end(), &builder);
  if (builder.syntax()) return JsonParseError{JsonParseError::Kind::kSyntax, *builder.syntax(), {}, {}};
  if (builder.problem()) return builder.problem();
  out = std::move(root);
  return std::nullopt;
}

}  // namespace

std::string ChildPath(std::string_view parent, std::string_view key) {
  // A key too long to repeat in a message is cut.
  if (parent.empty()) return Excerpt(key);
  std::string path(parent);
  path += '.';
  path += Excerpt(key);
  return path;
}

std::string IndexPath(std::string_view parent, size_t index) {
  return std::string(parent) + "[" + std::to_string(index) + "]";
}

std::optional<JsonParseError> ParseJsonText(std::string_view text, nlohmann::ordered_json& out) {
  return Parse(text, out);
}

std::optional<JsonParseError> ParseJsonText(std::string_view text, nlohmann::json& out) {
  return Parse(text, out);
}

void AppendNewKey(nlohmann::ordered_json& object, std::string key, nlohmann::ordered_json value) {
  if (object.is_null()) object = nlohmann::ordered_json::object();
  object.get_ref<nlohmann::ordered_json::object_t&>().emplace_back(std::move(key), std::move(value));
}

}  // namespace holdline
