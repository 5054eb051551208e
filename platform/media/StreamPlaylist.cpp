/*
 * Parses HLS playlist text into a StreamPlaylist. parse splits the body into trimmed lines, checks
 * the header, then walks the tags once. Along the way it holds a segment's pending duration and
 * date-time until that segment's URI line arrives, and carries dates forward from one segment to
 * the next. Attribute-list and bandwidth helpers serve the stream-information and date-range tags.
 * parseDateTime turns an ISO 8601 stamp into seconds since 1970 through a day count from the civil
 * date.
 */
#include "platform/media/StreamPlaylist.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "platform/foundation/Numbers.h"

namespace media {

namespace {

// Strips trailing carriage returns so a CRLF body split on '\n' still gives clean lines, plus
// spaces and tabs at both ends.
std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

// substr clamps to the text's length, so a text shorter than the prefix simply compares unequal.
bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// A leading decimal number, 0 when there is none.
double leadingNumber(std::string_view text) {
  // strtod needs a terminated string and a view need not end in one, hence the copy; strtod also
  // skips leading whitespace.
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

// The BANDWIDTH attribute of a stream-information tag.
double bandwidthOf(std::string_view attributes) {
  std::size_t at = 0;
  // In "AVERAGE-BANDWIDTH=1,BANDWIDTH=2" the first hit at 8 follows '-' and is skipped, the search
  // resumes at 18, and the hit at 20 follows a comma, giving 2.
  while ((at = attributes.find("BANDWIDTH=", at)) != std::string_view::npos) {
    // Not the tail of another attribute ("AVERAGE-BANDWIDTH").
    if (at == 0 || attributes[at - 1] == ',' || attributes[at - 1] == ':') {
      // 10 is the length of "BANDWIDTH=", so the number is read right after the equals sign.
      return leadingNumber(attributes.substr(at + 10));
    }
    at += 10;
  }
  return 0;
}

// An attribute list (RFC 8216 4.2): NAME=value pairs separated by commas, a quoted value running to
// its closing quote. A pair without "=" ends the list.
std::vector<StreamPlaylist::DateRange::Attribute> hlsAttributeList(std::string_view text) {
  std::vector<StreamPlaylist::DateRange::Attribute> attributes;
  while (!text.empty()) {
    const auto equals = text.find('=');
    // A pair needs a non-empty name, and with no '=' left the rest can hold no pair.
    if (equals == std::string_view::npos || equals == 0) break;
    StreamPlaylist::DateRange::Attribute attribute;
    attribute.name = std::string(trimmed(text.substr(0, equals)));
    text.remove_prefix(equals + 1);
    if (!text.empty() && text.front() == '"') {
      // Commas inside quotes belong to the value: 'ID="a,b",X-N=5' yields ID "a,b" (quoted) and
      // then X-N "5".
      const auto close = text.find('"', 1);
      if (close == std::string_view::npos) break;  // an unterminated string: the rest is unreadable
      attribute.value = std::string(text.substr(1, close - 1));
      attribute.quoted = true;
      text.remove_prefix(close + 1);
      const auto comma = text.find(',');
      // Anything between the closing quote and the next comma is dropped.
      text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    } else {
      const auto comma = text.find(',');
      // substr(0, npos) takes the whole rest when this is the last pair.
      attribute.value = std::string(trimmed(text.substr(0, comma)));
      text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    }
    attributes.push_back(std::move(attribute));
  }
  return attributes;
}

// Days from 1970-01-01 to the civil date (proleptic Gregorian).
std::int64_t hlsDaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Counting years from March puts the leap day at the end of a year, so January and February
  // belong to the year before.
  year -= month <= 2 ? 1 : 0;
  // Floors the division for negative years, so each era is a whole 400-year cycle of 146097 days.
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const auto yearOfEra = static_cast<unsigned>(year - era * 400);
  // Maps March through February to 0 through 11, and the 153/5 step gives the days before each
  // month, so March 1 is day 0.
  const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // Trace for 1970-01-01: year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080;
  // 4*146097 + 135080 = 719468, so the result is 0.
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// Reads `count` hlsDigits at `at`.
std::optional<int> hlsDigits(std::string_view text, std::size_t at, std::size_t count) {
  // A field that runs past the end counts as no number, so a short text fails rather than reading
  // beyond it.
  if (at + count > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<double> StreamPlaylist::parseDateTime(std::string_view text) {
  // YYYY-MM-DDThh:mm:ss
  const auto year = hlsDigits(text, 0, 4);
  const auto month = hlsDigits(text, 5, 2);
  const auto day = hlsDigits(text, 8, 2);
  const auto hour = hlsDigits(text, 11, 2);
  const auto minute = hlsDigits(text, 14, 2);
  const auto second = hlsDigits(text, 17, 2);
  // The seconds field ending at 19 guarantees at least 19 characters before the separators at 4,
  // 7, 10, 13 and 16 are read.
  if (!year || !month || !day || !hour || !minute || !second || text[4] != '-' || text[7] != '-' ||
      (text[10] != 'T' && text[10] != 't') || text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  // Each field is checked on its own: day up to 31, and second up to 60 to admit a leap second.
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60) {
    return std::nullopt;
  }
  std::size_t at = 19;
  double fraction = 0;
  // ".500" adds 0.5; a dot with no digits after it is rejected.
  if (at < text.size() && text[at] == '.') {
    double scale = 0.1;
    ++at;
    const std::size_t first = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
      fraction += (text[at] - '0') * scale;
      scale /= 10;
      ++at;
    }
    if (at == first) return std::nullopt;
  }
  double offset = 0;
  const std::string_view zone = text.substr(at);
  // The zone must be exactly the rest of the text: Z, ±hh:mm or ±hhmm.
  if (zone == "Z" || zone == "z") {
    offset = 0;
  } else if (!zone.empty() && (zone[0] == '+' || zone[0] == '-')) {
    const auto hours = hlsDigits(zone, 1, 2);
    const bool colon = zone.size() == 6 && zone[3] == ':';
    // Minutes follow the colon at 4 in "+01:00", or sit at 3 in "+0100".
    const auto minutes = hlsDigits(zone, colon ? 4 : 3, 2);
    if (!hours || !minutes || zone.size() != (colon ? 6U : 5U) || *hours > 23 || *minutes > 59) return std::nullopt;
    offset = (zone[0] == '+' ? 1 : -1) * (*hours * 3600.0 + *minutes * 60.0);
  } else {
    return std::nullopt;
  }
  const auto days = hlsDaysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day));
  // Local time minus the offset gives UTC: 11:00 at +01:00 yields 3600 seconds less, 10:00.
  return static_cast<double>(days) * 86400.0 + *hour * 3600.0 + *minute * 60.0 + *second + fraction - offset;
}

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
  // The header must be the first line, so anything before it makes the body not a playlist.
  if (first != "#EXTM3U") return playlist;

  bool master = false;
  bool awaitingVariantUri = false;
  double pendingBandwidth = 0;
  // The segment being described (its EXTINF and date-time come before its URI); a segment without
  // an EXTINF lasts 0.
  double pendingDuration = 0;
  std::optional<double> pendingDateTime;
  std::optional<double> nextDateTime;  // carried on from the previous segment
  // Starting from 1 skips the header line.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    // Blank lines are skipped, so line.front() below always has a character.
    if (line.empty()) continue;
    if (startsWith(line, "#EXT-X-STREAM-INF:")) {
      master = true;
      awaitingVariantUri = true;
      // The bandwidth is held until the next URI line, which becomes the variant.
      pendingBandwidth = bandwidthOf(line.substr(18));
    } else if (startsWith(line, "#EXTINF:")) {
      // A segment length outside 0 to a day is not one a stream can have: it counts as none.
      pendingDuration = ns::boundedSeconds(leadingNumber(line.substr(8)));
    } else if (startsWith(line, "#EXT-X-TARGETDURATION:")) {
      playlist.targetDuration = ns::boundedSeconds(leadingNumber(line.substr(22)));
    } else if (startsWith(line, "#EXT-X-MEDIA-SEQUENCE:")) {
      const std::string number(line.substr(22));
      char* end = nullptr;
      // strtoull would accept a minus sign and wrap, so a leading '-' is refused, as is text
      // without digits.
      const unsigned long long value = std::strtoull(number.c_str(), &end, 10);
      // The sequence numbers the first segment on: once a segment is numbered, a late (or second)
      // tag would make the numbers disagree with it, so it is ignored.
      if (playlist.segments.empty() && end != number.c_str() && number.front() != '-') playlist.mediaSequence = value;
    } else if (startsWith(line, "#EXT-X-PROGRAM-DATE-TIME:")) {
      // An unreadable date-time leaves nothing pending, so the segment falls back to the carried
      // date.
      pendingDateTime = parseDateTime(line.substr(25));
    } else if (startsWith(line, "#EXT-X-DATERANGE:")) {
      DateRange range;
      // Every attribute is kept in order, ID and START-DATE included; an unreadable quoted
      // START-DATE clears the ID read so far, which drops the range below.
      for (auto& attribute : hlsAttributeList(line.substr(17))) {
        if (attribute.name == "ID" && attribute.quoted) range.id = attribute.value;
        if (attribute.name == "START-DATE" && attribute.quoted) {
          if (const auto start = parseDateTime(attribute.value))
            range.startDate = *start;
          else
            range.id.clear();
        }
        range.attributes.push_back(std::move(attribute));
      }
      const bool hasStart = std::any_of(range.attributes.begin(), range.attributes.end(),
                                        [](const DateRange::Attribute& a) { return a.name == "START-DATE"; });
      // A range is kept only with a non-empty ID and a START-DATE attribute.
      if (!range.id.empty() && hasStart) playlist.dateRanges.push_back(std::move(range));
    } else if (line == "#EXT-X-ENDLIST") {
      playlist.ended = true;
    } else if (line.front() != '#' && awaitingVariantUri) {
      playlist.variants.push_back({std::string(line), pendingBandwidth});
      awaitingVariantUri = false;
    } else if (line.front() != '#' && !master) {
      Segment segment;
      segment.uri = std::string(line);
      segment.duration = pendingDuration;
      // Numbering counts from the media sequence: with sequence 100, the third segment is 102.
      segment.sequence = playlist.mediaSequence + playlist.segments.size();
      // A segment dated T lasting 6 makes the next undated one T+6; an undated segment with no
      // earlier date stays undated.
      segment.programDateTime = pendingDateTime ? pendingDateTime : nextDateTime;
      nextDateTime =
          segment.programDateTime ? std::optional(*segment.programDateTime + segment.duration) : std::nullopt;
      playlist.totalDuration += segment.duration;
      playlist.segments.push_back(std::move(segment));
      // Reset so that a following URI without its own EXTINF lasts 0 and takes its date from the
      // carry.
      pendingDuration = 0;
      pendingDateTime.reset();
    }
  }
  if (master) {
    // A master playlist without a variant stays NotAPlaylist.
    if (!playlist.variants.empty()) playlist.kind = Kind::Master;
    return playlist;
  }
  // Any other body with the header is a media playlist, even one with no segments.
  playlist.kind = Kind::Media;
  return playlist;
}

}  // namespace media
