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

// The fast reader keeps, per thread, buffers of about this many bytes per byte of the largest
// text it can take without growing them; after a read of a larger text they shrink back to
// kJSONReaderKeptBytes in all.
inline constexpr std::size_t kJSONReaderBytesPerTextByte = 14;
inline constexpr std::size_t kJSONReaderKeptBytes = 1024 * 1024;
// The bytes the calling thread's reader holds between reads.
std::size_t jsonReaderBufferBytes();
JSONResult readJSONLenient(std::string_view text);

// Compact text by default; `pretty` indents by two spaces. Invalid UTF-8 in strings is written as
// U+FFFD rather than failing.
std::string writeJSON(const Value& value, bool pretty = false);

}  // namespace ns
