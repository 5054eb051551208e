// Every key the code asks the localisation table for has an entry there: a missing one shows its
// raw key to the person holding the device.
//
// The keys are read from the sources: the text literals handed to ns::localizedString (or to a
// file's own localizedFormat), the literals handed to a function for a parameter it passes on
// to ns::localizedString, and the literals of a key table (kPhoneKeys[...]) it is given.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/LocalizedString.h"
#include "tests/support/SourceFiles.h"

namespace {

// The text from `open` (an opening parenthesis or brace) to its match, without either.
std::string enclosed(const std::string& code, std::size_t open) {
  const char opening = code[open];
  const char closing = opening == '(' ? ')' : '}';
  int depth = 0;
  bool inText = false;
  for (std::size_t i = open; i < code.size(); ++i) {
    const char c = code[i];
    if (inText) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inText = false;
      continue;
    }
    if (c == '"')
      inText = true;
    else if (c == opening)
      ++depth;
    else if (c == closing && --depth == 0)
      return code.substr(open + 1, i - open - 1);
  }
  return {};
}

// The arguments of a call (or the entries of a list), split at their top-level commas.
std::vector<std::string> topLevelParts(const std::string& text) {
  std::vector<std::string> parts(1);
  int depth = 0;
  bool inText = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!inText && c == ',' && depth == 0) {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
    if (inText) {
      if (c == '\\' && i + 1 < text.size())
        parts.back() += text[++i];
      else if (c == '"')
        inText = false;
    } else if (c == '"') {
      inText = true;
    } else if (c == '(' || c == '{' || c == '[') {
      ++depth;
    } else if (c == ')' || c == '}' || c == ']') {
      --depth;
    }
  }
  return parts;
}

std::vector<std::string> literalsIn(const std::string& text) {
  static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
  std::vector<std::string> found;
  for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) found.push_back((*it)[1]);
  return found;
}

// The code with its comments blanked out (texts kept as they are).
std::string withoutComments(const std::string& code) {
  std::string out = code;
  bool inText = false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (inText) {
      if (out[i] == '\\')
        ++i;
      else if (out[i] == '"')
        inText = false;
    } else if (out[i] == '"') {
      inText = !(i > 0 && out[i - 1] == '\'');
    } else if (out.compare(i, 2, "//") == 0) {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    } else if (out.compare(i, 2, "/*") == 0) {
      const std::size_t end = std::min(out.find("*/", i + 2), out.size() - 2) + 2;
      while (i < end) out[i++] = ' ';
      --i;
    }
  }
  return out;
}

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The function whose parameter list holds the identifier at `at`, and the parameter's index;
// nothing when `at` is not in the parameter list of a definition.
std::optional<std::pair<std::string, std::size_t>> parameterAt(const std::string& code, std::size_t at) {
  int depth = 0;
  std::size_t commas = 0;
  std::size_t open = std::string::npos;
  for (std::size_t i = at; i-- > 0;) {
    const char c = code[i];
    if (c == ')' || c == '}' || c == ']')
      ++depth;
    else if ((c == '(' || c == '{' || c == '[') && depth > 0)
      --depth;
    else if (c == '(') {
      open = i;
      break;
    } else if (c == ';' || c == '{')
      return std::nullopt;
    else if (c == ',' && depth == 0)
      ++commas;
  }
  if (open == std::string::npos) return std::nullopt;
  std::size_t nameEnd = open;
  while (nameEnd > 0 && std::isspace(static_cast<unsigned char>(code[nameEnd - 1]))) --nameEnd;
  std::size_t nameStart = nameEnd;
  while (nameStart > 0 && isWordChar(code[nameStart - 1])) --nameStart;
  if (nameStart == nameEnd) return std::nullopt;
  // A definition: its parameter list is followed by its body.
  const std::size_t close = open + enclosed(code, open).size() + 1;
  std::size_t next = close + 1;
  while (next < code.size() && (std::isspace(static_cast<unsigned char>(code[next])) || isWordChar(code[next]))) ++next;
  if (next >= code.size() || code[next] != '{') return std::nullopt;
  return std::pair{code.substr(nameStart, nameEnd - nameStart), commas};
}

// Where `name` stands as a whole word in `code` before `end`. (A plain search: std::regex over
// every source file made this the slowest test of the suite.)
std::vector<std::size_t> wordsIn(const std::string& code, const std::string& name, std::size_t end) {
  std::vector<std::size_t> found;
  for (std::size_t at = code.find(name); at != std::string::npos && at < end; at = code.find(name, at + 1)) {
    const std::size_t after = at + name.size();
    if ((at == 0 || !isWordChar(code[at - 1])) && (after >= code.size() || !isWordChar(code[after])))
      found.push_back(at);
  }
  return found;
}

// Every opening parenthesis of a call to `name` in `code`.
std::vector<std::size_t> callsOf(const std::string& code, const std::string& name) {
  std::vector<std::size_t> found;
  for (std::size_t at : wordsIn(code, name, code.size())) {
    at += name.size();
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
    if (at < code.size() && code[at] == '(') found.push_back(at);
  }
  return found;
}

void collectKeys(const std::string& code, std::set<std::string>& keys) {
  static const std::regex identifier(R"(^\s*(\w+)\s*(\[.*)?$)");
  for (const char* asker : {"localizedString", "localizedFormat"}) {
    for (const std::size_t open : callsOf(code, asker)) {
      const auto arguments = topLevelParts(enclosed(code, open));
      const std::string& key = arguments.front();
      for (const auto& literal : literalsIn(key)) keys.insert(literal);
      std::smatch named;
      if (!std::regex_match(key, named, identifier)) continue;
      const std::string name = named[1];
      if (named[2].matched) {
        // A key table: the literals of its initialiser.
        const std::size_t declared = code.find(name + "[");
        const std::size_t brace = declared == std::string::npos ? declared : code.find('{', declared);
        if (brace != std::string::npos && code.find(';', declared) > brace) {
          for (const auto& literal : literalsIn(enclosed(code, brace))) keys.insert(literal);
        }
        continue;
      }
      // A parameter: the literals callers hand the function for it.
      for (const std::size_t use : wordsIn(code, name, open)) {
        const auto parameter = parameterAt(code, use);
        if (!parameter) continue;
        for (const std::size_t call : callsOf(code, parameter->first)) {
          const auto given = topLevelParts(enclosed(code, call));
          if (parameter->second < given.size()) {
            for (const auto& literal : literalsIn(given[parameter->second])) keys.insert(literal);
          }
        }
      }
    }
  }
}

TEST(LocalizationKeysTest, EveryKeyTheCodeAsksForIsInTheTable) {
  const auto table = ns::loadStringsTable(zarn::test::sourceRoot() / "Resources" / "Localizable.strings");
  ASSERT_TRUE(table);
  std::set<std::string> keys;
  for (const char* folder : {"Classes", "app"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(zarn::test::sourceRoot() / folder)) {
      const auto extension = entry.path().extension();
      if (extension != ".cpp" && extension != ".h") continue;
      collectKeys(withoutComments(ns::readFile(entry.path()).value_or("")), keys);
    }
  }
  // The reading finds what it should: a direct key, both sides of a choice, a parameter's
  // literal, a table's entries.
  for (const char* known :
       {"alert_button_ok", "video_view", "video_views", "Share_SharePlaylist_Label", "menu_featured"}) {
    EXPECT_TRUE(keys.count(known)) << known;
  }
  for (const auto& key : keys) EXPECT_TRUE(table->count(key)) << "no entry for \"" << key << "\"";
}

}  // namespace
