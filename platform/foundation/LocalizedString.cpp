/*
 * Parses the .strings table format into a sorted map, and serves localised texts from a table
 * loaded from the bundle's resources. parseStringsTable checks that the whole text is UTF-8, then
 * StringsParser walks it with one cursor, alternating skipSpaceAndComments with quoted reads of
 * key and value. Each helper stores its reason in problem_ and returns false, and parse turns the
 * first failure into "line N: reason". When loading fails, LocalizationTable logs it and stays
 * empty, so localizedString then returns every key unchanged.
 */
#include "platform/foundation/LocalizedString.h"

#include "platform/foundation/Encoding.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"

namespace ns {

namespace {

// Encodes one code point as one to four UTF-8 bytes; e.g. U+00E9 gives 0xC3 0xA9. The parser
// passes at most U+10FFFF, the largest a surrogate pair makes.
void appendUTF8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  }
}

class StringsParser {
public:
  explicit StringsParser(std::string_view text) : text_(text) {}

  std::optional<StringsTable> parse(std::string* error) {
    // Skips a UTF-8 byte-order mark so that the first key is not read as starting with it.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    StringsTable table;
    for (;;) {
      // Each pass reads one entry; any break leaves the loop with problem_ and line_ set by the
      // step that failed.
      if (!skipSpaceAndComments()) break;
      // Only the end of the text, after spaces or comments, ends in success; an empty text gives
      // an empty table.
      if (atEnd()) return table;
      std::string key, value;
      if (!quoted(key)) break;
      if (!skipSpaceAndComments()) break;
      if (peek() == ';') {
        ++pos_;
        // The short form "key"; maps the key to itself.
        value = key;
      } else if (peek() == '=') {
        ++pos_;
        if (!skipSpaceAndComments() || !quoted(value) || !skipSpaceAndComments()) break;
        if (peek() != ';') {
          problem_ = "expected ';' after the value";
          break;
        }
        ++pos_;
      } else {
        problem_ = "expected '=' or ';' after the key";
        break;
      }
      // insert_or_assign lets a later duplicate key replace the earlier value.
      table.insert_or_assign(std::move(key), std::move(value));
    }
    // line_ counts the newlines consumed by take(), so it names where parsing stopped, or the
    // opening line of an unclosed comment or quoted text.
    if (error) *error = "line " + std::to_string(line_) + ": " + problem_;
    return std::nullopt;
  }

private:
  bool atEnd() const { return pos_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[pos_]; }
  // The only cursor step that counts lines; code that moves pos_ directly skips only characters
  // already known not to be newlines.
  char take() {
    const char c = text_[pos_++];
    if (c == '\n') ++line_;
    return c;
  }

  bool skipSpaceAndComments() {
    while (!atEnd()) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
        take();
      } else if (text_.substr(pos_, 2) == "/*") {
        const std::size_t startLine = line_;
        pos_ += 2;
        while (!atEnd() && text_.substr(pos_, 2) != "*/") take();
        // An unclosed comment reports the line it opened on, not the last line of the text.
        if (atEnd()) {
          line_ = startLine;
          problem_ = "unterminated comment";
          return false;
        }
        pos_ += 2;
      } else if (text_.substr(pos_, 2) == "//") {
        while (!atEnd() && peek() != '\n') take();
      } else {
        return true;
      }
    }
    // Reaching the end is no failure here; the caller checks atEnd() itself.
    return true;
  }

  // Reads exactly four hex digits into one UTF-16 unit, e.g. "00e9" gives 0xE9. peek gives '\0' at
  // the end, so a short escape fails as a bad digit.
  bool hexUnit(char32_t& unit) {
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = peek();
      int digit = c >= '0' && c <= '9'   ? c - '0'
                  : c >= 'a' && c <= 'f' ? c - 'a' + 10
                  : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                         : -1;
      if (digit < 0) {
        problem_ = "\\u needs four hexadecimal digits";
        return false;
      }
      ++pos_;
      unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return true;
  }

  bool unicodeEscape(std::string& out) {
    char32_t unit;
    if (!hexUnit(unit)) return false;
    // A low surrogate may only follow a high one, so one met first is refused.
    if (unit >= 0xdc00 && unit <= 0xdfff) {
      problem_ = "\\u escape holds a lone low surrogate";
      return false;
    }
    if (unit >= 0xd800 && unit <= 0xdbff) {
      char32_t low = 0;
      if (text_.substr(pos_, 2) != "\\u" && text_.substr(pos_, 2) != "\\U") {
        problem_ = "\\u escape holds a high surrogate without its low half";
        return false;
      }
      pos_ += 2;
      if (!hexUnit(low)) return false;
      if (low < 0xdc00 || low > 0xdfff) {
        problem_ = "\\u escape holds a high surrogate without its low half";
        return false;
      }
      unit = 0x10000 + ((unit - 0xd800) << 10) + (low - 0xdc00);
    }
    appendUTF8(out, unit);
    return true;
  }

  // Reads one quoted text into out, undoing escapes; the opening quote must be under the cursor.
  bool quoted(std::string& out) {
    if (peek() != '"') {
      problem_ = atEnd() ? "unexpected end of the table" : "expected a quoted text";
      return false;
    }
    const std::size_t startLine = line_;
    ++pos_;
    while (!atEnd()) {
      // Raw bytes, newlines and multi-byte UTF-8 included, are copied unchanged; only the
      // backslash is special.
      const char c = take();
      if (c == '"') return true;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      // A backslash as the last byte falls through to the unterminated error.
      if (atEnd()) break;
      const char e = take();
      switch (e) {
        case 'n':
          out.push_back('\n');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 'a':
          out.push_back('\a');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'v':
          out.push_back('\v');
          break;
        case 'u':
        case 'U':
          if (!unicodeEscape(out)) return false;
          break;
        default:
          out.push_back(e);
          break;  // \" \\ and any other character stand for themselves
      }
    }
    // Reports the line the quote opened on, not where the text ran out.
    line_ = startLine;
    problem_ = "unterminated quoted text";
    return false;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
  std::string problem_;
};

// A missing or malformed file leaves the table empty, and the failure is logged.
struct LocalizationTable {
  StringsTable table;

  LocalizationTable() {
    const auto file = resourcePath("Localizable.strings");
    std::string error;
    if (auto loaded = loadStringsTable(file, &error)) {
      table = std::move(*loaded);
    } else {
      logf(LogLevel::Error, "Localization: {}: {}; texts show their keys", file.string(), error);
    }
  }
};

}  // namespace

std::optional<StringsTable> parseStringsTable(std::string_view text, std::string* error) {
  if (!isValidUTF8(text)) {
    if (error) *error = "line 1: not UTF-8 text";
    return std::nullopt;
  }
  return StringsParser(text).parse(error);
}

std::optional<StringsTable> loadStringsTable(const std::filesystem::path& file, std::string* error) {
  auto text = readFile(file);
  if (!text) {
    if (error) *error = "cannot read the file";
    return std::nullopt;
  }
  return parseStringsTable(*text, error);
}

std::string localizedString(std::string_view key) {
  static SingletonHolder<LocalizationTable> holder;
  const auto& table = holder.get().table;
  // The map's transparent comparator lets find take the string_view without building a
  // std::string.
  auto it = table.find(key);
  return it == table.end() ? std::string(key) : it->second;
}

}  // namespace ns
