/*
 * Exercises how Video reads records and fetches from the network on demand, against a local
 * service started for each test. initFromDictionary reads a list or detail record, and
 * extendVideoWithDictionary later adds the detail members. takeRenditionInfo, or the first call to
 * currentStreamURL, fills the renditions and the streaming type. toDictionary writes a stored form
 * that initFromDictionary reads back, and image sizes follow the device set with useDevice. Failed
 * rendition fetches are reported to a recording analytics sink, and Rendition's URL escaping is
 * checked alongside.
 */
#include "Classes/model/Video.h"

#include <gtest/gtest.h>

#include "Classes/api/CoreAnalytics.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/ZMVideo.h"
#include "service/Service.h"
#include "tests/model/DeviceProfiles.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn {
namespace {

using test::useDevice;

// A detail record. Its footage_type makes the video extended, so credits and buy links are read.
// The artist ids mix a number and a string, and explicit is the text "yes".
const ns::Value kDetailRecord = ns::Value::parse(R"({
  "isrc": "USV111300001", "title": "Song One", "url_safe_title": "song-one",
  "image_url": "http://img.example/v.jpg", "duration_in_seconds": 245, "viewcount": 1234567,
  "artists_main": [{"id": 77, "name": "Ana", "url_safename": "ana"}, {"id": "78", "name": "Bo", "url_safename": "bo"}],
  "artists_featured": [{"name": "Fe", "url_safename": "fe"}],
  "premiere": true, "explicit": "yes", "footage_type": "official",
  "credit": [{"Key": "Genre", "Value": "Hip Hop & Rap"}, {"Key": "Director", "Value": "Dee"},
             {"Key": "Composer", "Value": "Cee"}, {"Key": "Record Label", "Value": "Label"},
             {"Key": "Producer", "Value": "Pee"}],
  "buylinks": [{"vendor": "itunes", "url": "http://buy.example/i"}, {"vendor": "amazon", "url": "http://buy.example/a"},
               {"vendor": "songkick", "url": "http://buy.example/s"}, {"vendor": "bravado", "url": "http://buy.example/b"},
               {"vendor": "other", "url": "http://buy.example/o"}],
  "latitude": 40.5, "longitude": -73.25
})");

// Turns an optional URL into its absolute text so that results compare against plain strings; no
// URL stays nullopt.
std::optional<std::string> text(const std::optional<ns::URL>& url) {
  return url ? std::optional(url->absoluteString()) : std::nullopt;
}

// Parses JSON text and builds a Video from it, for cases written as raw record text.
std::shared_ptr<Video> videoFrom(const char* json) { return Video::initFromDictionary(ns::Value::parse(json)); }

class VideoTest : public test::EnvironmentTest {
protected:
  void SetUp() override { useDevice(test::kPhone); }
  // Each fixture starts the local service, which answers the rendition and link requests and
  // records them for requestsTo.
  zarn::service::Service& service = test::LocalService::start();
};

TEST_F(VideoTest, DetailRecordFillsEveryField) {
  auto video = Video::initFromDictionary(kDetailRecord);
  ASSERT_TRUE(video);
  EXPECT_EQ(video->isrc(), "USV111300001");
  EXPECT_EQ(video->title(), "Song One");
  EXPECT_EQ(video->urlSafeTitle(), "song-one");
  // Main artists are joined with "and", and artist() adds the featured names after " ft. ".
  EXPECT_EQ(video->mainArtist(), "Ana and Bo");
  EXPECT_EQ(video->featuredArtist(), "Fe");
  EXPECT_EQ(video->artist(), "Ana and Bo ft. Fe");
  // mainArtistId is the first main artist's id as text, although the record holds it as a number.
  EXPECT_EQ(video->mainArtistId(), "77");
  EXPECT_EQ(video->mainArtistUrlSafename(), "ana");
  EXPECT_EQ(video->duration(), 245);
  EXPECT_EQ(video->viewcount(), 1234567);
  EXPECT_TRUE(video->isPremiere());
  EXPECT_TRUE(video->isExplicit());
  // isExtended holds because the record has a footage_type member.
  EXPECT_TRUE(video->isExtended());
  EXPECT_EQ(video->credits().size(), 5u);
  EXPECT_EQ(video->genre(), "Hip Hop & Rap");
  // In the expected key, spaces become hyphens and the ampersand is dropped together with its
  // surrounding spaces.
  EXPECT_EQ(video->genreKey(), "Hip-Hop-Rap");
  EXPECT_EQ(video->director(), "Dee");
  EXPECT_EQ(video->composer(), "Cee");
  EXPECT_EQ(video->recordLabel(), "Label");
  EXPECT_EQ(text(video->itunesBuyLink()), "http://buy.example/i");
  EXPECT_EQ(text(video->amazonzBuyLink()), "http://buy.example/a");
  EXPECT_EQ(text(video->songkickBuyLink()), "http://buy.example/s");
  EXPECT_EQ(text(video->bravadoBuyLink()), "http://buy.example/b");
  EXPECT_DOUBLE_EQ(video->latitude(), 40.5);
  EXPECT_DOUBLE_EQ(video->longitude(), -73.25);
  // Without rendition info the streaming type is "default" and there are no renditions.
  EXPECT_EQ(video->streamingType(), "default");
  EXPECT_FALSE(video->renditions());
  // Joins each main artist's url_safename with a hyphen.
  EXPECT_EQ(Video::getArtistsUrlSafeString(kDetailRecord["artists_main"]), "ana-bo");
}

TEST_F(VideoTest, MinimalRecordGivesDefaults) {
  auto video = videoFrom("{}");
  ASSERT_TRUE(video);
  EXPECT_FALSE(video->isrc());
  EXPECT_FALSE(video->title());
  EXPECT_EQ(video->mainArtist(), "");
  EXPECT_EQ(video->featuredArtist(), "");
  EXPECT_EQ(video->artist(), "");
  EXPECT_FALSE(video->mainArtistId());
  // An absent duration defaults to 210 seconds. Optional text fields stay empty, while the artist
  // texts are empty strings.
  EXPECT_EQ(video->duration(), 210);
  EXPECT_EQ(video->viewcount(), 0);
  EXPECT_FALSE(video->isPremiere());
  EXPECT_FALSE(video->isExtended());
  EXPECT_FALSE(video->imageUrl());
  EXPECT_EQ(video->formattedViewcount(), "");
  // ZMVideo accepts an empty object, just as Video does.
  EXPECT_TRUE(ZMVideo::initFromDictionary(ns::Value::object()));
}

TEST_F(VideoTest, NotADictionaryGivesNoVideo) {
  EXPECT_FALSE(Video::initFromDictionary(ns::Value()));
  EXPECT_FALSE(ZMVideo::initFromDictionary(ns::Value::array()));
  // Refusing both the null value and the array logs "dictionary is null", and neither logs the
  // not-a-dictionary message.
  EXPECT_TRUE(env.logs().contains("dictionary is null"));
  EXPECT_FALSE(env.logs().contains("Dictionary is not dic"));
}

TEST_F(VideoTest, OddlyTypedMembersNeverStopTheVideo) {
  struct Case {
    const char* record;
    std::optional<std::string> isrc, title, mainArtist, mainArtistId;
    std::int64_t duration, viewcount;
    bool premiere, explicitFlag;
  };
  // Numbers become text for isrc and title, while arrays, objects and null give nothing. A numeric
  // string, or text that starts with a number ("12 views" gives 12), is read as a count. A
  // duration of -5 falls back to 210, but 1 is kept. premiere reads "true" as true and "no" as
  // false; explicit is true for 2 and false for 0.
  const Case cases[] = {
      {R"({"isrc": 12345, "title": 7.5})", "12345", "7.5", "", {}, 210, 0, false, false},
      {R"({"isrc": ["x"], "title": {"a": 1}, "viewcount": [3]})", {}, {}, "", {}, 210, 0, false, false},
      {R"({"isrc": null, "title": null, "duration_in_seconds": null, "premiere": null})",
       {},
       {},
       "",
       {},
       210,
       0,
       false,
       false},
      {R"({"duration_in_seconds": "300", "viewcount": "12 views", "premiere": "true", "explicit": 0})",
       {},
       {},
       "",
       {},
       300,
       12,
       true,
       false},
      {R"({"duration_in_seconds": -5, "premiere": "no", "explicit": 2})", {}, {}, "", {}, 210, 0, false, true},
      {R"({"duration_in_seconds": 1, "main_artist_name": ""})", {}, {}, "", {}, 1, 0, false, false},
      {R"({"artists_main": {"id": 1, "name": "A"}})", {}, {}, "", {}, 210, 0, false, false},
      {R"({"artists_main": ["A", null, {"name": "B", "id": 9}]})", {}, {}, "B", {}, 210, 0, false, false},
      {R"({"artists_main": [{"name": null, "id": [1]}, {"name": 2}]})", {}, {}, " and 2", {}, 210, 0, false, false},
      {R"({"main_artist_name": 42, "artists_main": [{"id": 5}]})", {}, {}, "42", "5", 210, 0, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    auto video = videoFrom(c.record);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->isrc(), c.isrc);
    EXPECT_EQ(video->title(), c.title);
    EXPECT_EQ(video->mainArtist(), c.mainArtist);
    EXPECT_EQ(video->mainArtistId(), c.mainArtistId);
    EXPECT_EQ(video->duration(), c.duration);
    EXPECT_EQ(video->viewcount(), c.viewcount);
    EXPECT_EQ(video->isPremiere(), c.premiere);
    EXPECT_EQ(video->isExplicit(), c.explicitFlag);
  }
}

TEST_F(VideoTest, DisplayArtistJoinsMainAndFeaturedNames) {
  struct Case {
    const char* record;
    const char* artist;
  };
  // Three names join as "A, B, and C" and two as "A and B". main_artist_name overrides
  // artists_main, and featured names follow " ft. ". An artists_featured member that is not an
  // array is ignored.
  const Case cases[] = {
      {R"({"artists_main": [{"name": "A"}, {"name": "B"}, {"name": "C"}]})", "A, B, and C"},
      {R"({"artists_main": [{"name": "A"}, {"name": "B"}], "artists_featured": [{"name": "F"}]})", "A and B ft. F"},
      {R"({"main_artist_name": "M", "artists_main": [{"name": "A"}], "artists_featured": [{"name": "F"}, {"name": "G"}]})",
       "M ft. F and G"},
      {R"({"main_artist_name": "M", "artists_featured": {"name": "F"}})", "M"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(videoFrom(c.record)->artist(), c.artist) << c.record;
  }
}

TEST_F(VideoTest, ListRecordsIgnoreCreditsAndBuyLinksButKeepThem) {
  auto list = videoFrom(R"({"credit": [{"Key": "Genre", "Value": "Rock"}],
                            "buylinks": [{"vendor": "itunes"}, {"vendor": "itunes", "url": "http://buy.example/i"}]})");
  // A record without footage_type is a list record: credits stay null, and neither genre nor the
  // amazon link is read.
  EXPECT_FALSE(list->isExtended());
  EXPECT_TRUE(list->credits().is_null());
  EXPECT_FALSE(list->genre());
  EXPECT_FALSE(list->amazonzBuyLink());
  // The iTunes link is read from the kept record, skipping an entry without a url.
  EXPECT_EQ(text(list->itunesBuyLink()), "http://buy.example/i");

  // A null footage type still marks a detail record; odd credits and buy links are skipped.
  auto detail = videoFrom(R"({"footage_type": null, "buylinks": {"vendor": "itunes"},
                              "credit": [null, 5, {"Key": 3, "Value": 4}, {"Key": "Genre", "Value": ["x"]},
                                         {"Key": "Director", "Value": 12}]})");
  // A footage_type that is present, even as null, makes a detail record. Credit entries that are
  // not objects, have a non-string Key or have an array Value are skipped, but a numeric Value of
  // 12 becomes "12".
  EXPECT_TRUE(detail->isExtended());
  EXPECT_FALSE(detail->genre());
  EXPECT_FALSE(detail->genreKey());
  EXPECT_EQ(detail->director(), "12");
  // A buylinks object instead of an array gives no links.
  EXPECT_FALSE(detail->itunesBuyLink());

  // Extending the list video with the detail record reads its credits and every buy link.
  list->extendVideoWithDictionary(kDetailRecord);
  EXPECT_TRUE(list->isExtended());
  EXPECT_EQ(list->genre(), "Hip Hop & Rap");
  EXPECT_EQ(text(list->bravadoBuyLink()), "http://buy.example/b");
}

TEST_F(VideoTest, StoredFormRoundTrips) {
  useDevice(test::kRetinaPhone);
  auto video = Video::initFromDictionary(kDetailRecord);
  // Even on the retina profile, the stored image_url is the record's own address. The combined
  // artist text is stored as main_artist_name.
  const ns::Value stored = video->toDictionary();
  EXPECT_EQ(stored, ns::Value::parse(R"({"isrc": "USV111300001", "title": "Song One",
      "image_url": "http://img.example/v.jpg", "main_artist_name": "Ana and Bo ft. Fe", "viewcount": 1234567})"));

  auto again = Video::initFromDictionary(stored);
  EXPECT_EQ(again->isrc(), video->isrc());
  EXPECT_EQ(again->title(), video->title());
  EXPECT_EQ(again->imageUrl(), video->imageUrl());
  EXPECT_EQ(again->originalImageUrl(), video->originalImageUrl());
  EXPECT_EQ(again->viewcount(), video->viewcount());
  // Read back, the combined text becomes the main artist and the featured part is gone, so
  // artist() still matches. The duration returns to its 210 default, and without footage_type the
  // video is not extended.
  EXPECT_EQ(again->artist(), "Ana and Bo ft. Fe");
  EXPECT_EQ(again->mainArtist(), "Ana and Bo ft. Fe");
  EXPECT_EQ(again->featuredArtist(), "");
  EXPECT_EQ(again->duration(), 210);
  EXPECT_FALSE(again->isExtended());
  EXPECT_FALSE(again->mainArtistId());
  // Writing the read-back video gives the same stored form, so one round trip is stable.
  EXPECT_EQ(again->toDictionary(), stored);

  // Absent values are left out; the count is always written.
  EXPECT_EQ(videoFrom("{}")->toDictionary(), ns::Value::parse(R"({"main_artist_name": "", "viewcount": 0})"));
}

TEST_F(VideoTest, RenditionReplyFillsStreamsAndTypes) {
  auto video = Video::initFromDictionary(kDetailRecord);
  video->takeRenditionInfo(ns::Value::parse(R"({"is_live": true, "streaming_type": "multiplecameras",
      "renditions": [{"url": "http://s.example/1.m3u8", "name": "Cam 1"}, null, "text"]})"));
  EXPECT_TRUE(video->isLive());
  EXPECT_EQ(video->streamingType(), "multiplecameras");
  // The "multiplecameras" type alone counts as multiple camera angles and multiple renditions,
  // even with a single rendition. hasMultipleAngleRenditions is false here, and it is true below
  // for "multiplestages" with two renditions.
  EXPECT_TRUE(video->hasMultipleCameraAngles());
  EXPECT_TRUE(video->hasMultipleRendition());
  ASSERT_TRUE(video->renditions());
  ASSERT_EQ(video->renditions()->size(), 1u);
  EXPECT_EQ((*video->renditions())[0]->name(), "Cam 1");
  EXPECT_FALSE(video->hasMultipleAngleRenditions());
  // The current stream is the first rendition's url.
  EXPECT_EQ(text(video->currentStreamURL()), "http://s.example/1.m3u8");

  auto stages = Video::initFromDictionary(kDetailRecord);
  stages->takeRenditionInfo(ns::Value::parse(R"({"streaming_type": "multiplestages",
      "renditions": [{"url": "http://s.example/1"}, {"url": "http://s.example/2"}]})"));
  EXPECT_FALSE(stages->isLive());
  EXPECT_FALSE(stages->hasMultipleCameraAngles());
  EXPECT_TRUE(stages->hasMultipleAngleRenditions());

  // No usable rendition: renditions stay absent so that the next use asks again.
  auto none = Video::initFromDictionary(kDetailRecord);
  none->takeRenditionInfo(ns::Value::parse(R"({"streaming_type": "default", "renditions": []})"));
  EXPECT_FALSE(none->renditions());
  // A renditions object instead of an array is no usable list either.
  none->takeRenditionInfo(ns::Value::parse(R"({"renditions": {"url": "http://s.example/1"}})"));
  EXPECT_FALSE(none->renditions());
  // With renditions still absent, currentStreamURL fetches them from the local service, whose
  // reply leads to the high stream.
  EXPECT_EQ(text(none->currentStreamURL()), service.baseUrl() + "/streams/USV111300001/high.m3u8");  // asked again
}

TEST_F(VideoTest, StreamUrlsEndWithTheirSpacesEscaped) {
  struct Case {
    const char* record;
    std::optional<std::string> url;
  };
  const Case cases[] = {
      {R"({"url": "http://s.example/a+b%20c d.m3u8"})", "http://s.example/a%20b%20c%20d.m3u8"},
      {R"({"url": "http://s.example/caf%C3%A9?x=1&y=%2B"})", "http://s.example/caf%C3%A9?x=1&y=+"},
      {R"({"url": "http://s.example/%FF"})", {}},
      {R"({"url": null})", {}},
      {R"({})", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    auto rendition = Rendition::initFromDictionary(ns::Value::parse(c.record));
    ASSERT_TRUE(rendition);
    EXPECT_EQ(text(rendition->streamUrl()), c.url);
    // url() gives the same result as streamUrl().
    EXPECT_EQ(text(rendition->url()), c.url);
  }
  auto rendition = Rendition::initFromDictionary(ns::Value::parse(
      R"({"name": "Stage", "thumbnail": "http://t.example/1.jpg", "thumbnail_update_interval": "15"})"));
  EXPECT_EQ(rendition->thumbnail(), "http://t.example/1.jpg");
  EXPECT_EQ(text(rendition->thumbnailUrl()), "http://t.example/1.jpg");
  // The interval arrives as the string "15" and reads as the number 15.
  EXPECT_EQ(rendition->thumbnailUpdateInterval(), 15);
}

TEST_F(VideoTest, CreditRowsAreBuiltOnceInOrder) {
  auto video = Video::initFromDictionary(kDetailRecord);
  const ns::Value rows = video->parsedCredits();
  // Seven rows: the primary and featured artists first, then the five credits in record order,
  // with Producer last.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], ns::Value::parse(R"({"Title": "Primary Artists", "Description": "Ana and Bo ft. Fe"})"));
  EXPECT_EQ(rows[1], ns::Value::parse(R"({"Title": "Featured Artists", "Description": "Fe"})"));
  EXPECT_EQ(rows[6], ns::Value::parse(R"({"Title": "Producer", "Description": "Pee"})"));
  // The rows are built once, so replacing the credits afterwards leaves parsedCredits unchanged.
  video->setCredits(ns::Value::array());
  EXPECT_EQ(video->parsedCredits(), rows);

  // Without featured artists there is no Featured row, and a credit with no Value gives a row with
  // only its Title.
  auto plain = videoFrom(R"({"main_artist_name": "M", "footage_type": 1, "credit": [{"Key": "Producer"}]})");
  EXPECT_EQ(plain->parsedCredits(),
            ns::Value::parse(R"([{"Title": "Primary Artists", "Description": "M"}, {"Title": "Producer"}])"));
}

TEST_F(VideoTest, InformationImagesAreSizedForTheDevice) {
  const std::string base = "http://img.example/v.jpg";
  struct Case {
    test::DeviceCase device;
    std::string moreInfo;
    bool replacesListImage;
  };
  // Phones ask for 183x105, while retina phones and phone builds on a tablet ask for twice that
  // and the tablet for 205x135. Quality differs per device: 80, 70, 90 and 90.
  const Case cases[] = {
      {test::kPhone, base + "?width=183&height=105&crop=auto&scale=both&quality=80", true},
      {test::kRetinaPhone, base + "?width=366&height=210&crop=auto&scale=both&quality=70", true},
      {test::kPhoneBuildOnTablet, base + "?width=366&height=210&crop=auto&scale=both&quality=90", true},
      {test::kTablet, base + "?width=205&height=135&crop=auto&scale=both&quality=90", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.device.label);
    useDevice(c.device);
    auto video = Video::initFromDictionary(kDetailRecord);
    // imageUrl is captured first because, on the phone profiles, it must equal the more-info
    // address afterwards.
    const auto listImage = video->imageUrl();
    EXPECT_EQ(video->moreInfoImageUrl(), c.moreInfo);
    EXPECT_EQ(video->imageUrl(), c.replacesListImage ? std::optional(c.moreInfo) : listImage);
    // The info-view image has the same size and quality on every profile.
    EXPECT_EQ(video->infoViewImageURL(), base + "?width=147&height=87&crop=auto&scale=both&quality=90");
  }
  // Without image_url there is no more-info address.
  EXPECT_FALSE(videoFrom("{}")->moreInfoImageUrl());
}

TEST_F(VideoTest, FormattedViewCountGroupsDigitsAndNamesTheUnit) {
  // A count of one is singular, and larger counts group their digits with commas.
  EXPECT_EQ(videoFrom(R"({"viewcount": 1})")->formattedViewcount(), "1 view");
  EXPECT_EQ(videoFrom(R"({"viewcount": 1234})")->formattedViewcount(), "1,234 views");
}

TEST_F(VideoTest, RenditionsAndLinksAreFetchedOnFirstUseAndKept) {
  // Installs the recording sink so that the test can check that a successful fetch reports
  // nothing.
  const auto analytics = RecordingCoreAnalytics::install();
  auto video = Video::initFromDictionary(kDetailRecord);
  // The first call fetches renditions from the local service, which gives two. The second call
  // reuses them, so only one request is made.
  EXPECT_EQ(text(video->currentStreamURL()), service.baseUrl() + "/streams/USV111300001/high.m3u8");
  ASSERT_TRUE(video->renditions());
  EXPECT_EQ(video->renditions()->size(), 2u);
  EXPECT_EQ(text(video->currentStreamURL()), service.baseUrl() + "/streams/USV111300001/high.m3u8");
  const auto asked = service.requestsTo("/v3/video/renditions/USV111300001.json");
  ASSERT_EQ(asked.size(), 1u);
  // The renditions request carries the private key and no session token.
  EXPECT_TRUE(asked[0].header("X-ZARN-Private-Key"));
  EXPECT_FALSE(asked[0].header("X-ZARN-Session-Token"));

  // Both links name the ISRC, and the short link takes one request to the url endpoint.
  EXPECT_EQ(text(video->webURL()), "https://www.zarn.com/video/USV111300001");
  EXPECT_EQ(text(video->shortURL()), "https://zarn.ly/vUSV111300001");
  EXPECT_EQ(service.requestsTo("/v1/url/video/USV111300001.json").size(), 1u);
  EXPECT_TRUE(analytics->reports().empty());
}

TEST_F(VideoTest, AFailedRenditionsFetchReportsAPlaybackErrorAndAsksAgainNextTime) {
  const auto analytics = RecordingCoreAnalytics::install();
  auto video = Video::initFromDictionary(ns::Value{{"isrc", "USV999999999"}});
  // The service answers 404 for this ISRC. Each call asks again and reports both a request failure
  // and a playback error, so two calls give four reports in order.
  EXPECT_FALSE(video->currentStreamURL());
  EXPECT_FALSE(video->currentStreamURL());
  EXPECT_FALSE(video->renditions());
  EXPECT_EQ(service.requestsTo("/v3/video/renditions/USV999999999.json").size(), 2u);
  const std::vector<std::string> once = {"logVideoFailureRenditionsRequestForISRC USV999999999 404",
                                         "playbackError USV999999999"};
  EXPECT_EQ(analytics->reports(), (std::vector<std::string>{once[0], once[1], once[0], once[1]}));

  // A reply without renditions is a result: no playback error, and the next use asks again.
  auto empty = Video::initFromDictionary(ns::Value{{"isrc", "USV111300002"}});
  // An empty reply leaves renditions absent and gives no stream URL.
  EXPECT_FALSE(empty->currentStreamURL());
  EXPECT_FALSE(empty->renditions());
  EXPECT_EQ(analytics->reports().back(), "logVideoFailureNoRenditionsForISRC USV111300002");
}

}  // namespace
}  // namespace zarn
