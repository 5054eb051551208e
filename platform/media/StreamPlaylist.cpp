#include "platform/media/StreamPlaylist.h"

#include <cstdlib>
#include <string>

#include "platform/foundation/Numbers.h"

namespace media {

namespace {

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A leading decimal number, 0 when there is none.
double leadingNumber(std::string_view text) {
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

// The BANDWIDTH attribute of a stream-information tag.
double bandwidthOf(std::string_view attributes) {
  std::size_t at = 0;
  while ((at = attributes.find("BANDWIDTH=", at)) != std::string_view::npos) {
    // Not the tail of another attribute ("AVERAGE-BANDWIDTH").
    if (at == 0 || attributes[at - 1] == ',' || attributes[at - 1] == ':') {
      return leadingNumber(attributes.substr(at + 10));
    }
    at += 10;
  }
  return 0;
}

}  // namespace

StreamPlaylist StreamPlaylist::parse(std::string_view body) {
  StreamPlaylist playlist;
  std::vector<std::string_view> lines;
  while (!body.empty()) {
    const auto end = body.find('\n');
    lines.push_back(trimmed(body.substr(0, end)));
    body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
  }
  // A byte-order mark may precede the header.
  if (lines.empty()) return playlist;
  std::string_view first = lines.front();
  if (startsWith(first, "\xEF\xBB\xBF")) first.remove_prefix(3);
  if (first != "#EXTM3U") return playlist;

  bool master = false;
  bool awaitingVariantUri = false;
  double pendingBandwidth = 0;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (line.empty()) continue;
    if (startsWith(line, "#EXT-X-STREAM-INF:")) {
      master = true;
      awaitingVariantUri = true;
      pendingBandwidth = bandwidthOf(line.substr(18));
    } else if (startsWith(line, "#EXTINF:")) {
      // A segment length outside 0 to a day is not one a stream can have: it counts as none.
      playlist.totalDuration += ns::boundedSeconds(leadingNumber(line.substr(8)));
    } else if (line == "#EXT-X-ENDLIST") {
      playlist.ended = true;
    } else if (line.front() != '#' && awaitingVariantUri) {
      playlist.variants.push_back({std::string(line), pendingBandwidth});
      awaitingVariantUri = false;
    }
  }
  if (master) {
    if (!playlist.variants.empty()) playlist.kind = Kind::Master;
    return playlist;
  }
  playlist.kind = Kind::Media;
  return playlist;
}

}  // namespace media
