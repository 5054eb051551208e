#pragma once
// Reading and writing JSON as ns::Value.
//
// readJSON is the platform's reader with no options: the text must be one JSON object or array in
// UTF-8, nothing more (spaces may follow it; a NUL byte anywhere is refused). readJSONLenient is
// the second reader tried when the strict one refuses a reply: it also takes comments (// and
// /* */), trailing commas, a bare value at the top (a string, number, true, false, null) and
// invalid UTF-8 (replaced by U+FFFD); a NUL byte it refuses too. Both read an object of any size
// and key order in O(n log n).

#include <cstddef>
#include <memory>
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

// A text larger than this is a large read, whichever reader reads it: the fast reader makes its
// buffers for it and gives them all back after it, and what reading it frees (those buffers, the
// members the caller drops, the text) goes back to the system once the app has settled
// (FreedMemory.h), whether or not the value is still held. A smaller read asks for nothing.
inline constexpr std::size_t kLargeJSONTextBytes = 1'000'000;

JSONResult readJSON(std::string_view text);

// The fast reader keeps, per thread, the buffers it read the largest text with (its index, its
// document, its copy of the text, its sort), at most kJSONReaderBytesPerTextByte bytes per byte of
// that text, so that the replies the app meets are read with no allocation of its own. After a
// large text the reader holds nothing until its next text.
inline constexpr std::size_t kJSONReaderBytesPerTextByte = 18;
// The bytes the calling thread's reader holds between reads.
std::size_t jsonReaderBufferBytes();
JSONResult readJSONLenient(std::string_view text);

// A value read from `textBytes` of text, shared by whoever holds it (a reply's record and the
// entities made from its entries). One read from a large text is millions of small blocks that
// malloc would keep when freed: the last holder letting go of it asks for that memory to go back
// too (FreedMemory.h), on whatever thread it read and whenever.
std::shared_ptr<const Value> shareReadValue(Value value, std::size_t textBytes);

// Compact text by default; `pretty` indents by two spaces. Invalid UTF-8 in strings is written as
// U+FFFD rather than failing.
std::string writeJSON(const Value& value, bool pretty = false);

}  // namespace ns
