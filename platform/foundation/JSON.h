#pragma once
// Reading and writing JSON as ns::Value.
//
// readJSON is the platform's reader with no options: the text must be one JSON object or array in
// UTF-8, nothing more. readJSONLenient is the second reader tried when the strict one refuses a
// reply: it also takes comments (// and /* */), trailing commas, a bare value at the top (a string,
// number, true, false, null) and invalid UTF-8 (replaced by U+FFFD).

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ns {

struct JSONResult {
  Value value;        // null when reading failed
  std::string error;  // empty on success; otherwise where and why reading failed

  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

JSONResult readJSON(std::string_view text);
JSONResult readJSONLenient(std::string_view text);

// Compact text by default; `pretty` indents by two spaces. Invalid UTF-8 in strings is written as
// U+FFFD rather than failing.
std::string writeJSON(const Value& value, bool pretty = false);

}  // namespace ns
