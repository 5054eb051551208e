/*
 * Decides whether a reply body is compressed and how. The body must reach kCompressionThreshold
 * and have a text-like content type. gzip is tried first and deflate second, each only if the
 * Accept-Encoding header grants it a quality above zero. The whole body is compressed in a single
 * zlib call, and the result is dropped when it is not smaller than the input.
 */
#include "service/Compression.h"

#include <zlib.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/foundation/TextCase.h"

namespace zarn::service {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Whether the Accept-Encoding list names `coding` (or "*") with a quality above zero.
bool accepts(std::string_view header, std::string_view coding) {
  // The wildcard's verdict is used only if `coding` is never named; a named entry decides at once,
  // so "gzip;q=0, *" refuses gzip while "*;q=0, gzip" accepts it.
  std::optional<bool> star;
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    std::string_view item = trim(header.substr(0, comma));
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    const std::size_t semicolon = item.find(';');
    const std::string_view name = trim(item.substr(0, semicolon));
    bool positive = true;
    if (semicolon != std::string_view::npos) {
      const std::string_view parameter = trim(item.substr(semicolon + 1));
      if (parameter.size() > 2 && (parameter[0] == 'q' || parameter[0] == 'Q') && parameter[1] == '=') {
        // A q value that does not parse reads as 0 and counts as a refusal; a bare "q=" fails the
        // size check and leaves the entry accepted.
        positive = std::strtod(std::string(parameter.substr(2)).c_str(), nullptr) > 0.0;
      }
    }
    if (ns::equalsIgnoringCase(name, coding)) return positive;
    if (name == "*") star = positive;
  }
  // An empty header, or one that names neither the coding nor "*", means no compression.
  return star.value_or(false);
}

bool isCompressible(std::string_view contentType) {
  // "application/json; charset=utf-8" and "text/html" qualify, while "image/png" does not.
  return contentType.rfind("text/", 0) == 0 || contentType.find("json") != std::string_view::npos ||
         contentType.find("xml") != std::string_view::npos || contentType.find("javascript") != std::string_view::npos;
}

// windowBits 15 + 16 writes a gzip wrapper, plain 15 the zlib one that HTTP calls "deflate".
std::optional<std::string> deflateBody(std::string_view body, bool gzip) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  // deflateBound gives the worst-case size, plus some slack, so one Z_FINISH call can write all
  // the output; the string is then cut to `total_out`.
  std::string out(deflateBound(&stream, static_cast<uLong>(body.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  // The stream is freed before the result is checked, so failure paths free it too.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace

std::optional<Compressed> compressForClient(std::string_view acceptEncoding, std::string_view contentType,
                                            std::string_view body) {
  if (body.size() < kCompressionThreshold || !isCompressible(contentType)) return std::nullopt;
  // Once a coding is accepted, a failed or unhelpful compression returns nothing; deflate is not
  // tried as a fallback after gzip.
  for (const bool gzip : {true, false}) {
    const std::string_view coding = gzip ? "gzip" : "deflate";
    if (!accepts(acceptEncoding, coding)) continue;
    auto compressed = deflateBody(body, gzip);
    // Output no smaller than the input is not worth a Content-Encoding, so the body goes as is.
    if (!compressed || compressed->size() >= body.size()) return std::nullopt;
    return Compressed{std::string(coding), std::move(*compressed)};
  }
  return std::nullopt;
}

}  // namespace zarn::service
