/*
 * Parses live HLS playlist text with StreamPlaylist and checks the result. The tests cover segment
 * numbering from the media sequence, program dates carried from segment to segment, and date
 * ranges with quoted attributes. They also cover dates that must carry a zone, and how PlayerItem
 * turns a range's X- attributes into typed metadata items.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/media/PlayerItem.h"
#include "platform/media/StreamPlaylist.h"

namespace {

using media::MetadataItem;
using media::StreamPlaylist;

TEST(LivePlaylistTest, ReadsSegmentsTheirDatesAndTheDateRanges) {
  const auto playlist = StreamPlaylist::parse(
      "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:40\n"
      "#EXT-X-DATERANGE:ID=\"a\",START-DATE=\"2026-01-01T12:00:01.500Z\",X-TAG=\"zarntv/US1, more\",X-N=7\n"
      "#EXT-X-DATERANGE:START-DATE=\"2026-01-01T12:00:02Z\",X-TAG=\"no id\"\n"
      "#EXT-X-DATERANGE:ID=\"bad date\",START-DATE=\"yesterday\"\n"
      "#EXT-X-PROGRAM-DATE-TIME:2026-01-01T12:00:00Z\n#EXTINF:2.000,\ns40.ts\n"
      "#EXTINF:2.000,\ns41.ts\n"
      "#EXT-X-PROGRAM-DATE-TIME:2026-01-01T12:00:10Z\n#EXTINF:1.5,\ns42.ts\n");
  ASSERT_EQ(playlist.kind, StreamPlaylist::Kind::Media);
  EXPECT_EQ(playlist.targetDuration, 2);
  EXPECT_EQ(playlist.mediaSequence, 40U);
  EXPECT_FALSE(playlist.ended);
  ASSERT_EQ(playlist.segments.size(), 3U);
  // The seconds parseDateTime gives for the first PROGRAM-DATE-TIME below; the other expected
  // dates are offsets from it.
  const double noon = 1767268800;
  // A date carries on from the segment before; a tag of its own wins.
  EXPECT_EQ(playlist.segments[1].sequence, 41U);
  // s41 has no date tag, so it takes s40's date plus s40's 2 s: noon + 2.
  EXPECT_EQ(playlist.segments[1].programDateTime, noon + 2);
  EXPECT_EQ(playlist.segments[2].programDateTime, noon + 10);
  EXPECT_EQ(playlist.segments[2].uri, "s42.ts");

  // Only the range with an ID and a readable start; a quoted value keeps its commas.
  ASSERT_EQ(playlist.dateRanges.size(), 1U);
  const auto& range = playlist.dateRanges[0];
  EXPECT_EQ(range.id, "a");
  EXPECT_EQ(range.startDate, noon + 1.5);
  // All four attributes of range a are kept in written order, ID and START-DATE included, so X-TAG
  // is at index 2.
  ASSERT_EQ(range.attributes.size(), 4U);
  EXPECT_EQ(range.attributes[2].name, "X-TAG");
  EXPECT_EQ(range.attributes[2].value, "zarntv/US1, more");
}

// Only the first MEDIA-SEQUENCE counts: s7 is 7, and s8 follows it as 8, not 24.
TEST(LivePlaylistTest, AMediaSequenceAfterTheFirstSegmentLeavesTheNumbersAsTheyAre) {
  const auto playlist = StreamPlaylist::parse(
      "#EXTM3U\n#EXT-X-MEDIA-SEQUENCE:7\n#EXTINF:2,\ns7.ts\n#EXT-X-MEDIA-SEQUENCE:24\n#EXTINF:2,\ns8.ts\n");
  EXPECT_EQ(playlist.mediaSequence, 7U);
  ASSERT_EQ(playlist.segments.size(), 2U);
  EXPECT_EQ(playlist.segments[0].sequence, 7U);
  EXPECT_EQ(playlist.segments[1].sequence, 8U);
}

TEST(LivePlaylistTest, DateTimesNeedAZone) {
  const double noon = 1767268800;
  const struct {
    const char* text;
    std::optional<double> seconds;
  } cases[] = {
      {"2026-01-01T12:00:00Z", noon},
      {"2026-01-01T12:00:00.250Z", noon + 0.25},
      {"2026-01-01T13:30:00+01:30", noon},
      {"2026-01-01T11:00:00-0100", noon},
      {"2026-01-01T12:00:00", std::nullopt},
      {"2026-13-01T12:00:00Z", std::nullopt},
      {"2026-01-01T12:00:00.Z", std::nullopt},
      {"2026-01-01 12:00:00Z", std::nullopt},
      {"", std::nullopt},
  };
  // An offset such as +01:30 or -0100 is taken off the local time, so 13:30+01:30 and 11:00-0100
  // both equal noon; no zone, month 13, a dot without digits or a space for T give nothing.
  for (const auto& c : cases) EXPECT_EQ(StreamPlaylist::parseDateTime(c.text), c.seconds) << c.text;
}

TEST(LivePlaylistTest, ARangesMetadataIsItsXAttributesTypedByTheirForm) {
  const auto playlist = StreamPlaylist::parse(
      "#EXTM3U\n#EXT-X-DATERANGE:ID=\"r\",CLASS=\"c\",START-DATE=\"2026-01-01T12:00:00Z\",DURATION=5,"
      "X-TAG=\"zarntv/USZTV1400001\",X-DATA=0x0aFF,X-COUNT=12.5,X-WORD=PQ\n");
  ASSERT_EQ(playlist.dateRanges.size(), 1U);
  const auto items = media::PlayerItem::metadataOfRange(playlist.dateRanges[0]);
  // ID, CLASS, START-DATE and DURATION are dropped; the four X- attributes stay in order, typed by
  // form: quoted text a string, 0x hex bytes, a decimal a number, a bare word a string.
  ASSERT_EQ(items.size(), 4U);
  EXPECT_EQ(items[0].key, "X-TAG");
  EXPECT_EQ(items[0].stringValue(), "zarntv/USZTV1400001");
  EXPECT_EQ(items[1].value, MetadataItem::Value(MetadataItem::Data{0x0a, 0xff}));
  EXPECT_EQ(items[2].numberValue(), 12.5);
  EXPECT_EQ(items[3].stringValue(), "PQ");
  // A bytes item has no string reading.
  EXPECT_EQ(items[1].stringValue(), std::nullopt);
}

}  // namespace
