// The XML property-list form, as our writer and the platform's write it: an optional XML
// declaration, document type and comments, then <plist> around one value (a bare value is read
// too). Text may hold the five named entities, character references and CDATA sections.

#include <charconv>
#include <cstdint>
#include <limits>

#include "platform/foundation/CivilDays.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/PropertyListReading.h"

namespace ns::plist {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == ':' || c == '.';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

struct Tag {
  std::string_view name;
  bool closing = false;
  bool empty = false;  // <name/>
};

class XMLReader {
public:
  XMLReader(std::string_view text, std::string* error) : text_(text), error_(error) {}

  bool read(Value& out) {
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
    Tag tag;
    if (!skipMarkup() || !readTag(tag) || tag.closing) return fail("no property-list value");
    if (tag.name == "plist") {
      if (tag.empty) return fail("empty plist");
      Tag inner;
      if (!skipMarkup() || !readTag(inner) || inner.closing) return fail("no value inside plist");
      if (!readValue(inner, 0, out)) return false;
      Tag end;
      if (!skipMarkup() || !readTag(end) || !end.closing || end.name != "plist") return fail("plist not closed");
    } else if (!readValue(tag, 0, out)) {
      return false;
    }
    if (!skipMarkup() || at_ != text_.size()) return fail("text after the value");
    return true;
  }

private:
  bool fail(std::string message) {
    return plist::fail(error_, std::move(message) + " (at byte " + std::to_string(at_) + ")");
  }

  bool startsWith(std::string_view prefix) const { return text_.substr(at_).starts_with(prefix); }

  // Skips to just past `end`; false when it never comes.
  bool skipPast(std::string_view end) {
    const std::size_t found = text_.find(end, at_);
    if (found == std::string_view::npos) return false;
    at_ = found + end.size();
    return true;
  }

  // White space, comments, processing instructions and the document type, up to the next tag.
  bool skipMarkup() {
    for (;;) {
      while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
      if (startsWith("<!--")) {
        if (!skipPast("-->")) return fail("comment not closed");
      } else if (startsWith("<?")) {
        if (!skipPast("?>")) return fail("processing instruction not closed");
      } else if (startsWith("<!DOCTYPE")) {
        if (!skipDocumentType()) return fail("document type not closed");
      } else {
        return true;
      }
    }
  }

  bool skipDocumentType() {
    int brackets = 0;
    char quote = 0;
    for (++at_; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '[') {
        ++brackets;
      } else if (c == ']') {
        --brackets;
      } else if (c == '>' && brackets <= 0) {
        ++at_;
        return true;
      }
    }
    return false;
  }

  // A start, end or empty tag at the reading place (attributes skipped).
  bool readTag(Tag& tag) {
    if (at_ >= text_.size() || text_[at_] != '<') return fail("expected a tag");
    ++at_;
    tag = {};
    if (at_ < text_.size() && text_[at_] == '/') {
      tag.closing = true;
      ++at_;
    }
    const std::size_t start = at_;
    while (at_ < text_.size() && isNameCharacter(text_[at_])) ++at_;
    tag.name = text_.substr(start, at_ - start);
    if (tag.name.empty()) return fail("tag without a name");
    char quote = 0;
    for (; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        tag.empty = !tag.closing && text_[at_ - 1] == '/';
        ++at_;
        return true;
      }
    }
    return fail("tag not closed");
  }

  // The text of an element up to its end tag: entities, character references and CDATA resolved.
  bool readText(std::string_view name, std::string& out) {
    out.clear();
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '&') {
        if (!readReference(out)) return false;
      } else if (c != '<') {
        const std::size_t end = text_.find_first_of("<&", at_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        out.append(text_.substr(at_, stop - at_));
        at_ = stop;
      } else if (startsWith("<![CDATA[")) {
        const std::size_t start = at_ + 9;
        if (!skipPast("]]>")) return fail("CDATA not closed");
        out.append(text_.substr(start, at_ - 3 - start));
      } else if (startsWith("<!--")) {
        if (!skipPast("-->")) return fail("comment not closed");
      } else {
        Tag end;
        if (!readTag(end)) return false;
        if (!end.closing || end.name != name) return fail("unexpected tag inside <" + std::string(name) + ">");
        return true;
      }
    }
    return fail("<" + std::string(name) + "> not closed");
  }

  bool readReference(std::string& out) {
    const std::size_t end = text_.find(';', at_);
    if (end == std::string_view::npos || end - at_ > 12) return fail("bad entity");
    const std::string_view entity = text_.substr(at_ + 1, end - at_ - 1);
    at_ = end + 1;
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    for (auto& [named, c] : kNamed) {
      if (entity == named) {
        out += c;
        return true;
      }
    }
    if (entity.size() < 2 || entity[0] != '#') return fail("unknown entity");
    const bool hex = entity[1] == 'x' || entity[1] == 'X';
    const std::string_view digits = entity.substr(hex ? 2 : 1);
    std::uint32_t code = 0;
    auto [end2, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (digits.empty() || problem != std::errc() || end2 != digits.data() + digits.size() || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return fail("bad character reference");
    }
    appendUTF8(out, code);  // a NUL makes the text damaged, dropped by its container
    return true;
  }

  bool readValue(const Tag& tag, std::size_t depth, Value& out) {
    if (depth > kMaximumNestingDepth) return fail("nested too deeply");
    if (tag.closing) return fail("unexpected end tag");
    const std::string_view name = tag.name;
    if (name == "dict") return readDictionary(tag, depth, out);
    if (name == "array") return readArray(tag, depth, out);
    if (name == "true" || name == "false") {
      out = name == "true";
      std::string ignored;
      return tag.empty || readText(name, ignored);
    }
    std::string text;
    if (!tag.empty && !readText(name, text)) return false;
    if (name == "string") {
      out = std::move(text);
      return true;
    }
    if (name == "integer") return readInteger(trimmed(text), out);
    if (name == "real") return readReal(trimmed(text), out);
    if (name == "date") return readDate(trimmed(text), out);
    if (name == "data") return readData(text, out);
    return fail("unknown element <" + std::string(name) + ">");
  }

  bool readArray(const Tag& tag, std::size_t depth, Value& out) {
    out = Value::array();
    if (tag.empty) return true;
    for (;;) {
      Tag next;
      if (!skipMarkup() || !readTag(next)) return false;
      if (next.closing) return next.name == "array" || fail("array not closed");
      Value item;
      if (!readValue(next, depth + 1, item)) return false;
      if (!isDamaged(item)) out.push_back(std::move(item));
    }
  }

  bool readDictionary(const Tag& tag, std::size_t depth, Value& out) {
    out = Value::object();
    if (tag.empty) return true;
    for (;;) {
      Tag next;
      if (!skipMarkup() || !readTag(next)) return false;
      if (next.closing) return next.name == "dict" || fail("dict not closed");
      if (next.name != "key") return fail("dict entry without a key");
      std::string key;
      if (!next.empty && !readText("key", key)) return false;
      Tag valueTag;
      Value item;
      if (!skipMarkup() || !readTag(valueTag) || !readValue(valueTag, depth + 1, item)) return false;
      if (!isDamagedKey(key) && !isDamaged(item)) out[key] = std::move(item);
    }
  }

  bool readInteger(std::string_view text, Value& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const char* first = text.data();
    const char* last = text.data() + text.size();
    std::int64_t value = 0;
    auto [end, problem] = std::from_chars(first, last, value);
    if (problem == std::errc() && end == last && !text.empty()) {
      out = value;
      return true;
    }
    // Above the signed range: an unsigned integer, kept in its 64 bits as the binary form does.
    std::uint64_t big = 0;
    auto [bigEnd, bigProblem] = std::from_chars(first, last, big);
    if (bigProblem != std::errc() || bigEnd != last || text.empty()) return fail("bad integer");
    out = static_cast<std::int64_t>(big);
    return true;
  }

  bool readReal(std::string_view text, Value& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size()) return fail("bad real");
    out = value;
    return true;
  }

  // "YYYY-MM-DDTHH:MM:SSZ".
  bool readDate(std::string_view text, Value& out) {
    if (text.ends_with('Z')) text.remove_suffix(1);
    const auto field = [&](std::size_t at, std::size_t width, unsigned& value) {
      if (at + width > text.size()) return false;
      auto [end, problem] = std::from_chars(text.data() + at, text.data() + at + width, value);
      return problem == std::errc() && end == text.data() + at + width;
    };
    unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || !field(0, 4, year) || !field(5, 2, month) || !field(8, 2, day) || !field(11, 2, hour) ||
        !field(14, 2, minute) || !field(17, 2, second) || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
        minute > 59 || second > 60) {
      return fail("bad date");
    }
    const std::int64_t since1970 = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    constexpr std::int64_t kSecondsFrom1970To2001 = 978307200;
    out = dateFromSeconds2001(static_cast<double>(since1970 - kSecondsFrom1970To2001));
    return true;
  }

  bool readData(std::string_view text, Value& out) {
    std::string compact;
    compact.reserve(text.size());
    for (char c : text) {
      if (!isSpace(c)) compact += c;
    }
    while (compact.size() % 4 != 0) compact += '=';
    auto bytes = base64Decode(compact);
    if (!bytes) return fail("bad data");
    out = Value::binary(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    return true;
  }

  std::string_view text_;
  std::string* error_;
  std::size_t at_ = 0;
};

}  // namespace

bool readXML(std::string_view text, Value& out, std::string* error) { return XMLReader(text, error).read(out); }

}  // namespace ns::plist
