#pragma once
// Reply compression as web servers do it: only for a body large enough to gain from it, only for
// text-like content, and only with an encoding the client said it accepts. A small reply goes as is:
// compressing 1 KB costs more time than the bytes it saves on any link.

#include <optional>
#include <string>
#include <string_view>

namespace zarn::service {

inline constexpr std::size_t kCompressionThreshold = 1024;

struct Compressed {
  std::string encoding;  // "gzip" or "deflate", for the Content-Encoding header
  std::string body;
};

// The body compressed for a client that sent `acceptEncoding`, or nothing when it should go as is.
std::optional<Compressed> compressForClient(std::string_view acceptEncoding, std::string_view contentType,
                                            std::string_view body);

}  // namespace zarn::service
