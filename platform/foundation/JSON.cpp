#include "platform/foundation/JSON.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <vector>

#include <simdjson.h>

#include "platform/foundation/FreedMemory.h"

namespace ns {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

std::string describe(const nlohmann::json::exception& e) {
  // nlohmann's text begins with "[json.exception.parse_error.101] "; keep only the reason.
  std::string what = e.what();
  if (auto end = what.find("] "); what.rfind("[json.exception", 0) == 0 && end != std::string::npos) {
    what.erase(0, end + 2);
  }
  return what;
}

// Calls `found` with the position of each character of JSON text outside its strings (escapes
// and quotes skipped), until it answers true; whether one did.
template <class Found>
bool anyOutsideStrings(std::string_view text, Found found) {
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;  // the escaped character, a quote too, stays in the string
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (found(i)) {
      return true;
    }
  }
  return false;
}

// True when brackets outside strings open more than kMaximumNestingDepth levels at some point.
// Checked before parsing, so that no deeper document is ever built: copying, writing or reading
// one would recurse once per level.
bool nestedTooDeeply(std::string_view text) {
  std::size_t depth = 0;
  return anyOutsideStrings(text, [&](std::size_t i) {
    const char c = text[i];
    if (c == '[' || c == '{') return ++depth > kMaximumNestingDepth;
    if ((c == ']' || c == '}') && depth > 0) --depth;
    return false;
  });
}

// Builds a value from the events of nlohmann's parser. Arrays are filled as they come; an object's
// members are gathered in the text's order and put in key order once, when the object ends
// (ValueMembers::fromUnsorted keeps the last value of a repeated key, as setting the members one
// by one does). Putting each member into its sorted place as it came would move the members after
// it: quadratic in a wide object.
class TreeBuilder {
public:
  using number_integer_t = Value::number_integer_t;
  using number_unsigned_t = Value::number_unsigned_t;
  using number_float_t = Value::number_float_t;
  using string_t = Value::string_t;
  using binary_t = Value::binary_t;

  bool null() { return put(nullptr); }
  bool boolean(bool b) { return put(b); }
  bool number_integer(number_integer_t n) { return put(n); }
  bool number_unsigned(number_unsigned_t n) { return put(n); }
  bool number_float(number_float_t n, const string_t&) { return put(n); }
  bool string(string_t& s) { return put(std::move(s)); }
  bool binary(binary_t& b) { return put(Value::binary(std::move(b))); }

  bool start_object(std::size_t) {
    open_.push_back({true, {}, {}});
    return true;
  }
  bool key(string_t& name) {
    open_.back().members.emplace_back(std::move(name), Value());
    return true;
  }
  bool end_object() {
    auto members = std::move(open_.back().members);
    open_.pop_back();
    return put(Value::object_t::fromUnsorted(std::move(members)));
  }
  bool start_array(std::size_t) {
    open_.push_back({false, {}, {}});
    return true;
  }
  bool end_array() {
    Value array(Value::value_t::array);
    array.get_ref<Value::array_t&>() = std::move(open_.back().items);
    open_.pop_back();
    return put(std::move(array));
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    error_ = describe(e);
    return false;
  }

  Value& root() { return root_; }
  const std::string& error() const { return error_; }

private:
  struct Open {
    bool isObject;
    Value::object_t::Container members;
    Value::array_t items;
  };

  template <class T>
  bool put(T&& v) {
    if (open_.empty()) {
      root_ = Value(std::forward<T>(v));
    } else if (open_.back().isObject) {
      open_.back().members.back().second = Value(std::forward<T>(v));
    } else {
      open_.back().items.emplace_back(std::forward<T>(v));
    }
    return true;
  }

  std::vector<Open> open_;
  Value root_;
  std::string error_;
};

// Refuses what was read from a text holding a NUL byte. JSON text holds none (in a string it is
// escaped), and nlohmann's parser takes one as the end of the input, so that a value followed by a
// NUL and anything at all would read as that value alone.
void refuseNulByte(std::string_view text, JSONResult& result) {
  const std::size_t at = text.find('\0');
  if (!result.ok() || at == std::string_view::npos) return;
  const std::string_view before = text.substr(0, at);
  const std::size_t lineStart = before.rfind('\n');
  const auto line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
  const std::size_t column = lineStart == std::string_view::npos ? at + 1 : at - lineStart;
  result.value = nullptr;
  result.error = "syntax error at line " + std::to_string(line) + ", column " + std::to_string(column) +
                 ": a NUL byte, which JSON text never holds";
}

// The tree reader: nlohmann's parser after the nesting check. It has the last word on every text
// the fast reader does not take, so refusals and their messages stay what they always were.
JSONResult parse(std::string_view text, bool allowComments) {
  JSONResult result;
  if (nestedTooDeeply(text)) {
    result.error = "nested deeper than " + std::to_string(kMaximumNestingDepth) + " levels";
    return result;
  }
  TreeBuilder builder;
  bool read = false;
  try {
    read =
        Value::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true, allowComments);
  } catch (const nlohmann::json::exception& e) {
    result.error = describe(e);
    return result;
  }
  if (!read) {
    result.error = builder.error();
    return result;
  }
  result.value = std::move(builder.root());
  return result;
}

// The fast reader: simdjson validates and indexes the text, and the value is built from its
// document in one pass. It takes only what the tree reader takes too, with the same value; anything
// else (a refusal, a number beyond 64 bits, an escaped surrogate that the two would read
// differently, a byte-order mark) goes to the tree reader, which decides.
class FastReader {
public:
  bool read(std::string_view text, Value& out) {
    if (!ready_) prepare();
    if (!ready_) return false;
    const bool read = readWithParser(text, out);
    // The parser grows its buffers to the largest text it has read and keeps them, so that the
    // replies the app meets are read with no allocation or fresh page of its own. After a larger
    // text it lets all of them go: the value built from it is the caller's, and a thread that once
    // read a large reply must not hold many times its size for good.
    if (text.size() > kLargeJSONTextBytes) release();
    return read;
  }

  // The bytes held: the parser's index (4 a text byte), its document (8 for the tape, 5/3 for
  // the strings), its copy of the text, and the sort's buffer.
  std::size_t bufferBytes() const {
    return parser_.capacity() * 4 + parser_.doc.capacity() * 29 / 3 + copiedBytes_ +
           order_.capacity() * sizeof(Ordered);
  }

private:
  static constexpr std::size_t kDepth = kMaximumNestingDepth;
  // What a new parser is made for: a list page of the app. It grows from there as texts need.
  static constexpr std::size_t kFirstCapacity = 64 * 1024;

  void prepare() {
    ready_ = parser_.allocate(kFirstCapacity, kDepth) == simdjson::SUCCESS &&
             parser_.doc.allocate(kFirstCapacity) == simdjson::SUCCESS;
  }

  // Gives every buffer back: the parser and its document (a new one holds nothing until
  // prepared), the copy of the text, and the sort's buffer (swapped with an empty one, since
  // clearing a vector or assigning it an empty list keeps its capacity).
  void release() {
    parser_ = simdjson::dom::parser();
    std::vector<Ordered>().swap(order_);
    copiedBytes_ = 0;
    ready_ = false;
  }

  bool readWithParser(std::string_view text, Value& out) {
    // The tree reader skips a byte-order mark at the start; simdjson does not.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // The parser reads a copy of the text (with room after it), kept for the next text.
    copiedBytes_ = std::max(copiedBytes_, text.size());
    simdjson::dom::element root;
    if (parser_.parse(text.data(), text.size(), true).get(root) != simdjson::SUCCESS) return false;
    sawZero_ = false;
    // Only an escape can put a surrogate into a string (the text is checked as UTF-8).
    mayHoldSurrogates_ = text.find("\\u") != std::string_view::npos;
    if (!build(root, out)) return false;
    return !sawZero_ || !holdsNegativeZero(text);
  }

  // True when `s` holds a surrogate code point, which only an escape can have put there (the
  // text itself was checked as UTF-8): the tree reader refuses a lone one.
  static bool holdsSurrogate(std::string_view s) {
    for (const char* at = s.data(); (at = static_cast<const char*>(std::memchr(at, 0xED, s.data() + s.size() - at)));
         ++at) {
      if (at + 1 < s.data() + s.size() && static_cast<unsigned char>(at[1]) >= 0xA0) return true;
    }
    return false;
  }

  // Whether the text holds the number -0: the tree reader keeps it as a signed integer, where
  // simdjson gives the same zero as for 0. One look at each "-0" decides almost every text: the
  // number can only follow "[", ":" or "," (and spaces), so a date or a slug ("2013-05-14",
  // "part-0") is passed over where it stands. Only a "-0" placed as a number could be one, and
  // then one scan outside the strings tells whether it is ("a: -0" may be a title).
  static bool holdsNegativeZero(std::string_view text) {
    const auto isNegativeZeroAt = [&](std::size_t at) {
      if (text.compare(at, 2, "-0") != 0) return false;
      const char next = at + 2 < text.size() ? text[at + 2] : ' ';
      return !std::isdigit(static_cast<unsigned char>(next)) && next != '.' && next != 'e' && next != 'E';
    };
    const auto placedAsNumber = [&](std::size_t at) {
      while (at > 0 && isJSONSpace(text[at - 1])) --at;
      return at == 0 || text[at - 1] == '[' || text[at - 1] == ':' || text[at - 1] == ',';
    };
    for (std::size_t at = text.find("-0"); at != std::string_view::npos; at = text.find("-0", at + 2)) {
      if (isNegativeZeroAt(at) && placedAsNumber(at)) return anyOutsideStrings(text, isNegativeZeroAt);
    }
    return false;
  }

  // An object's members in key order; equal keys stay in the text's order. Keys are ordered by
  // their first eight bytes read as one big-endian number (the same order as comparing the bytes),
  // and by the whole key only where those are equal.
  void sortByKey(Value::object_t::Container& members) {
    if (members.size() < 2) return;
    order_.clear();
    order_.reserve(members.size());  // exactly: the buffer is kept
    for (std::uint32_t i = 0; i < members.size(); ++i) order_.push_back({prefixOf(members[i].first), i});
    const auto before = [&](const Ordered& a, const Ordered& b) {
      if (a.prefix != b.prefix) return a.prefix < b.prefix;
      return members[a.index].first < members[b.index].first;
    };
    if (order_.size() > 32) {
      std::stable_sort(order_.begin(), order_.end(), before);
    } else {  // a few dozen: moved into place, with no buffer
      for (std::size_t i = 1; i < order_.size(); ++i) {
        const Ordered o = order_[i];
        std::size_t at = i;
        for (; at > 0 && before(o, order_[at - 1]); --at) order_[at] = order_[at - 1];
        order_[at] = o;
      }
    }
    bool sorted = true;
    for (std::uint32_t i = 0; i < order_.size(); ++i) sorted = sorted && order_[i].index == i;
    if (sorted) return;
    Value::object_t::Container inOrder;
    inOrder.reserve(members.size());
    for (const Ordered& o : order_) inOrder.push_back(std::move(members[o.index]));
    members = std::move(inOrder);
  }

  static std::uint64_t prefixOf(std::string_view key) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
      prefix = (prefix << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    }
    return prefix;
  }

  struct Ordered {
    std::uint64_t prefix;
    std::uint32_t index;
  };

  static bool isJSONSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

  bool build(simdjson::dom::element element, Value& out) {
    using simdjson::dom::element_type;
    switch (element.type()) {
      case element_type::OBJECT: {
        simdjson::dom::object fields;
        if (element.get_object().get(fields)) return false;
        Value::object_t::Container members;
        members.reserve(fields.size());
        for (auto [key, member] : fields) {
          if (mayHoldSurrogates_ && holdsSurrogate(key)) return false;
          auto& [name, value] = members.emplace_back(std::string(key), Value());
          if (!build(member, value)) return false;
        }
        sortByKey(members);
        // A repeated key keeps its last value, as the tree reader does.
        out = Value::object_t::fromUnsorted(std::move(members));
        return true;
      }
      case element_type::ARRAY: {
        simdjson::dom::array items;
        if (element.get_array().get(items)) return false;
        out = Value::array();
        auto& values = out.get_ref<Value::array_t&>();
        values.reserve(items.size());
        for (simdjson::dom::element item : items) {
          if (!build(item, values.emplace_back())) return false;
        }
        return true;
      }
      case element_type::STRING: {
        std::string_view text;
        if (element.get_string().get(text)) return false;
        if (mayHoldSurrogates_ && holdsSurrogate(text)) return false;
        out = std::string(text);
        return true;
      }
      case element_type::INT64: {
        // The tree reader keeps a number without a sign as unsigned.
        const std::int64_t n = element.get_int64().value_unsafe();
        sawZero_ = sawZero_ || n == 0;
        if (n >= 0) {
          out = static_cast<std::uint64_t>(n);
        } else {
          out = n;
        }
        return true;
      }
      case element_type::UINT64:
        out = element.get_uint64().value_unsafe();
        return true;
      case element_type::DOUBLE:
        out = element.get_double().value_unsafe();
        return true;
      case element_type::BOOL:
        out = element.get_bool().value_unsafe();
        return true;
      case element_type::NULL_VALUE:
        out = nullptr;
        return true;
    }
    return false;
  }

  simdjson::dom::parser parser_;
  std::size_t copiedBytes_ = 0;
  bool ready_ = false;
  bool sawZero_ = false;
  bool mayHoldSurrogates_ = true;
  std::vector<Ordered> order_;  // kept between objects: sorting allocates nothing after the first
};

FastReader& threadReader() {
  thread_local FastReader reader;  // a parser reads one text at a time: one per thread
  return reader;
}

bool readFast(std::string_view text, Value& out) { return threadReader().read(text, out); }

// Length of the valid UTF-8 sequence at `i`, or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t min = 0;
  if ((c & 0xE0) == 0xC0)
    length = 2, min = 0x80;
  else if ((c & 0xF0) == 0xE0)
    length = 3, min = 0x800;
  else if ((c & 0xF8) == 0xF0)
    length = 4, min = 0x10000;
  else
    return 0;
  if (i + length > s.size()) return 0;
  std::uint32_t code = c & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Rewrites lenient text into strict JSON: drops comments and trailing commas, replaces invalid
// UTF-8 with U+FFFD. Strings are copied untouched apart from the UTF-8 repair.
std::string normalise(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  std::size_t lastSignificant = std::string::npos;  // position in `out` of the last non-space byte
  bool inString = false;
  for (std::size_t i = 0; i < in.size();) {
    const char c = in[i];
    if (inString) {
      if (c == '\\' && i + 1 < in.size()) {
        out.append(in.substr(i, 2));
        i += 2;
        continue;
      }
      if (c == '"') inString = false;
    } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '/') {
      while (i < in.size() && in[i] != '\n') ++i;
      continue;
    } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '*') {
      const std::size_t end = in.find("*/", i + 2);
      i = end == std::string_view::npos ? in.size() : end + 2;
      out.push_back(' ');
      continue;
    } else if ((c == '}' || c == ']') && lastSignificant != std::string::npos && out[lastSignificant] == ',') {
      out[lastSignificant] = ' ';
    } else if (c == '"') {
      inString = true;
    }
    const std::size_t length = utf8SequenceLength(in, i);
    if (length == 0) {
      out.append(kReplacementCharacter);
      ++i;
    } else {
      out.append(in.substr(i, length));
      i += length;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) lastSignificant = out.size() - 1;
  }
  return out;
}

// What reading a large text frees goes back once the app has settled, whoever reads it and
// whatever becomes of the value.
void returnWhatLargeReadsFree(std::string_view text) {
  if (text.size() > kLargeJSONTextBytes) returnFreedMemoryOnceSettled();
}

}  // namespace

JSONResult readJSON(std::string_view text) {
  returnWhatLargeReadsFree(text);
  JSONResult result;
  if (!readFast(text, result.value)) result = parse(text, false);
  refuseNulByte(text, result);
  if (result.ok() && !result.value.is_object() && !result.value.is_array()) {
    result.value = nullptr;
    result.error = "JSON text did not start with an array or an object";
  }
  return result;
}

std::size_t jsonReaderBufferBytes() { return threadReader().bufferBytes(); }

JSONResult readJSONLenient(std::string_view text) {
  returnWhatLargeReadsFree(text);
  JSONResult result = parse(normalise(text), true);
  refuseNulByte(text, result);
  return result;
}

std::shared_ptr<const Value> shareReadValue(Value value, std::size_t textBytes) {
  if (textBytes <= kLargeJSONTextBytes) return std::make_shared<const Value>(std::move(value));
  return std::shared_ptr<const Value>(new Value(std::move(value)), [](const Value* large) {
    delete large;
    returnFreedMemoryOnceSettled();
  });
}

std::string writeJSON(const Value& value, bool pretty) {
  return value.dump(pretty ? 2 : -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ns
