// The JSON readers over any bytes a reply or a file could hold: the strict and the lenient reader
// give a value or an error, never a crash; what they read writes back to text that reads again as
// the same value; the strict reader takes exactly the texts the platform's tree parser takes (an
// object or an array at the top, nested at most kMaximumNestingDepth deep, and no NUL byte, which
// that parser takes for the end of the text), with the same value and the same kinds of numbers;
// neither reader takes a NUL byte; the log's redaction of a body takes any text.

#include <algorithm>

#include "platform/foundation/JSON.h"
#include "platform/foundation/Redact.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

void checkRead(const ns::JSONResult& result) {
  using zarn::fuzz::require;
  if (!result.ok()) {
    require(result.value.is_null(), "a refused text leaves no value");
    return;
  }
  const std::string written = ns::writeJSON(result.value);
  const ns::JSONResult again = ns::readJSONLenient(written);
  require(again.ok(), "written JSON reads again");
  require(again.value == result.value, "written JSON reads as the same value");
}

std::size_t deepestNesting(std::string_view text) {
  std::size_t depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

bool sameKinds(const ns::Value& a, const ns::Value& b) {
  if (a.type() != b.type()) return false;
  if (!a.is_structured()) return true;
  auto ib = b.begin();
  for (auto ia = a.begin(); ia != a.end(); ++ia, ++ib) {
    if (!sameKinds(*ia, *ib)) return false;
  }
  return true;
}

void checkAgainstTheTreeParser(std::string_view input, const ns::JSONResult& strict) {
  using zarn::fuzz::require;
  ns::Value tree;
  bool treeTakes = deepestNesting(input) <= ns::kMaximumNestingDepth && input.find('\0') == std::string_view::npos;
  if (treeTakes) {
    try {
      tree = ns::Value::parse(input.begin(), input.end(), nullptr, true, false);
      treeTakes = tree.is_object() || tree.is_array();
    } catch (const nlohmann::json::exception&) {
      treeTakes = false;
    }
  }
  require(strict.ok() == treeTakes, "the strict reader takes what the tree parser takes");
  if (strict.ok()) require(strict.value == tree && sameKinds(strict.value, tree), "with the same value");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = zarn::fuzz::text(data, size);
  const ns::JSONResult strict = ns::readJSON(input);
  checkRead(strict);
  checkAgainstTheTreeParser(input, strict);
  const ns::JSONResult lenient = ns::readJSONLenient(input);
  checkRead(lenient);
  if (input.find('\0') != std::string_view::npos) {
    zarn::fuzz::require(!strict.ok() && !lenient.ok(), "a text holding a NUL byte is refused");
  }
  ns::redact::json(input);
  return 0;
}
