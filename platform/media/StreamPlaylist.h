#pragma once
// What the players read of an HLS playlist (RFC 8216): a master playlist's variants (URI and
// declared bandwidth, in order), or a media playlist's segments, target duration, media sequence,
// program date-times, date ranges and whether it ends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace media {

struct StreamPlaylist {
  enum class Kind { NotAPlaylist, Master, Media };
  struct Variant {
    std::string uri;  // as written, relative to the playlist
    double bandwidth = 0;
  };
  struct Segment {
    std::string uri;  // as written, relative to the playlist
    double duration = 0;
    std::uint64_t sequence = 0;  // its media sequence number
    // Seconds since 1970 of its first sample: its own EXT-X-PROGRAM-DATE-TIME, else the previous
    // segment's plus that one's duration; none before the first date-time tag.
    std::optional<double> programDateTime;
  };
  // An EXT-X-DATERANGE: its ID, its START-DATE (seconds since 1970) and its attributes in the order
  // written, values as written (quoted strings without their quotes).
  struct DateRange {
    struct Attribute {
      std::string name;
      std::string value;
      bool quoted = false;
    };
    std::string id;
    double startDate = 0;
    std::vector<Attribute> attributes;
  };

  Kind kind = Kind::NotAPlaylist;
  std::vector<Variant> variants;
  double totalDuration = 0;   // seconds, the sum of the segments' durations (each from 0 to a day, else 0)
  bool ended = false;         // an end tag: on-demand content
  double targetDuration = 0;  // EXT-X-TARGETDURATION in seconds (from 0 to a day, else 0)
  std::uint64_t mediaSequence = 0;
  std::vector<Segment> segments;
  // Ranges without an ID or a readable START-DATE are left out.
  std::vector<DateRange> dateRanges;

  // A body that does not start with "#EXTM3U" is not a playlist; neither is a master playlist
  // without a variant URI.
  static StreamPlaylist parse(std::string_view body);
  // An ISO 8601 date-time with a zone ("2026-12-13T11:00:00.500Z", "...+01:00") as seconds since
  // 1970; none when it is not one.
  static std::optional<double> parseDateTime(std::string_view text);
};

}  // namespace media
