// What each service receives for a video, a playlist and the TV channel.
#include "Classes/sharing/ShareParameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/sharing/ShareActivities.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Device.h"
#include "tests/sharing/ShareFixtures.h"
#include "tests/support/TestEnvironment.h"

namespace {

using zarn::ShareSubject;
using namespace zarn::test;

class ShareParametersTest : public zarn::test::EnvironmentTest {};

// The Facebook actions are sent as JSON text, not as an array value; the tablet test checks the
// same text with the iPad name.
const std::string kActions = R"([{"link":"https://www.zarn.com/platforms","name":"Get ZARN for iPhone"}])";

// Builds a string of unit repeated times times; zero or fewer gives an empty string.
std::string repeat(const std::string& unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

// Each helper changes one field of the default fixture and keeps the rest.
VideoFixture withTitle(std::string title) {
  VideoFixture f;
  f.title = std::move(title);
  return f;
}
VideoFixture withArtist(std::string artist) {
  VideoFixture f;
  f.mainArtist = std::move(artist);
  return f;
}

TEST_F(ShareParametersTest, EachServiceGetsItsTextsAndLinks) {
  struct Case {
    const char* name;
    std::function<ShareSubject()> subject;
    std::string_view activity;
    // The picture is left out of expected values because the loop compares it with the model's own
    // image URL.
    ns::Value expected;  // the picture is checked apart
  };
  VideoFixture noArtist;
  noArtist.mainArtist.reset();
  VideoFixture backslashes;
  backslashes.title = "Back\\Slash";
  backslashes.mainArtist = "AC\\DC";
  VideoFixture noImage;
  noImage.image.reset();
  VideoFixture noLinks;
  noLinks.shortLink.reset();
  noLinks.webPage.reset();
  VideoFixture webOnly;
  webOnly.shortLink.reset();
  VideoFixture featured;
  featured.featured = "Jay";
  PlaylistFixture playlistNoLinks;
  playlistNoLinks.shortLink.reset();
  playlistNoLinks.webPage.reset();
  PlaylistFixture playlistShortOnly;
  playlistShortOnly.webPage.reset();
  // Lengths on either side of the title limit: 43 letters pass whole, while 44 are cut to 40 plus
  // "...", 43 characters in all. Artists work the same way: 16 stay whole, and 17 become 13 plus
  // "...", 16 in all.
  const std::string title43 = repeat("a", 43);
  const std::string title44 = repeat("b", 44);
  // 39 letters, then a character of two units across the cut at 40.
  const std::string emojiAtCut = repeat("c", 39) + "\xF0\x9F\x8E\xB5" + "ddd";

  // Each case holds a factory, so the subject and its models are built fresh inside the loop.
  auto video = [](VideoFixture f) { return [f] { return ShareSubject::ofVideo(makeVideo(f)); }; };
  auto tv = [](VideoFixture f) { return [f] { return ShareSubject::ofTVChannel(makeVideo(f)); }; };
  auto playlist = [](PlaylistFixture f) { return [f] { return ShareSubject::ofPlaylist(makePlaylist(f)); }; };
  // The phone's tweet text for a video; playlists and the TV channel use other wording, spelled
  // out in their cases.
  auto tweetOf = [](const std::string& title, const std::string& artist) {
    return "Watching " + title + " by " + artist + " on ZARN for iPhone";
  };

  // Facebook without an image keeps only name and link. Without links, the link falls back to the
  // host name from the shareWebHostName setting, and there is no source. Backslashes are removed
  // from the artist only. A playlist prefers its web page over its short link. The TV channel
  // links to its TV page, joined to Mail and Message text by a space, except on Google+, which
  // gets the video's own link. An activity outside the five gives null.
  const std::vector<Case> cases = {
      {"video to Facebook",
       video({}),
       zarn::kActivityTypeFacebook,
       {{"name", "Halo by Beyonce"},
        {"link", kVideoShortLink},
        {"description", "Watching Halo by Beyonce on ZARN for iPhone"},
        {"source", kVideoShortLink},
        {"actions", kActions}}},
      {"video without an image: only name and link",
       video(noImage),
       zarn::kActivityTypeFacebook,
       {{"name", "Halo by Beyonce"}, {"link", kVideoShortLink}}},
      {"video without links: the host name, and no source or later",
       video(noLinks),
       zarn::kActivityTypeFacebook,
       {{"name", "Halo by Beyonce"},
        {"link", "www.zarn.com"},
        {"description", "Watching Halo by Beyonce on ZARN for iPhone"}}},
      {"video with only a web page",
       video(webOnly),
       zarn::kActivityTypeMessages,
       {{"message", std::string("Halo by Beyonce\n") + kVideoWebPage}}},
      {"no main artist: the bare title",
       video(noArtist),
       zarn::kActivityTypeMail,
       {{"subject", "Halo"}, {"body", std::string("Halo\n") + kVideoShortLink}}},
      {"no main artist, message",
       video(noArtist),
       zarn::kActivityTypeMessages,
       {{"message", std::string("Halo\n") + kVideoShortLink}}},
      {"backslashes leave the artist, not the title",
       video(backslashes),
       zarn::kActivityTypeMail,
       {{"subject", "Back\\Slash by ACDC"}, {"body", std::string("Back\\Slash by ACDC\n") + kVideoShortLink}}},
      {"video to Twitter uses the display artist",
       video(featured),
       zarn::kActivityTypeTwitter,
       {{"url", kVideoShortLink}, {"message", tweetOf("Halo", "Beyonce ft. Jay")}}},
      {"artist of 16 is whole",
       video(withArtist(repeat("x", 16))),
       zarn::kActivityTypeTwitter,
       {{"url", kVideoShortLink}, {"message", tweetOf("Halo", repeat("x", 16))}}},
      {"artist of 17 is cut to 13",
       video(withArtist(repeat("y", 17))),
       zarn::kActivityTypeTwitter,
       {{"url", kVideoShortLink}, {"message", tweetOf("Halo", repeat("y", 13) + "...")}}},
      {"title of 43 is whole",
       video(withTitle(title43)),
       zarn::kActivityTypeTwitter,
       {{"url", kVideoShortLink}, {"message", tweetOf(title43, "Beyonce")}}},
      {"title of 44 is cut to 40",
       video(withTitle(title44)),
       zarn::kActivityTypeTwitter,
       {{"url", kVideoShortLink}, {"message", tweetOf(repeat("b", 40) + "...", "Beyonce")}}},
      {"a character across the cut is left out whole",
       video(withTitle(emojiAtCut)),
       zarn::kActivityTypeTwitter,
       {{"url", kVideoShortLink}, {"message", tweetOf(repeat("c", 39) + "...", "Beyonce")}}},
      {"video to Google+", video({}), zarn::kActivityTypeGooglePlus, {{"url", kVideoShortLink}}},
      {"playlist to Facebook prefers its web page",
       playlist({}),
       zarn::kActivityTypeFacebook,
       {{"name", "Summer Mix"},
        {"link", kPlaylistWebPage},
        {"description", "Watching the playlist Summer Mix on ZARN for iPhone"},
        {"source", kPlaylistWebPage},
        {"actions", kActions}}},
      {"playlist with only a short link",
       playlist(playlistShortOnly),
       zarn::kActivityTypeGooglePlus,
       {{"url", kPlaylistShortLink}}},
      {"playlist without links: the host name",
       playlist(playlistNoLinks),
       zarn::kActivityTypeMessages,
       {{"message", "Watching the playlist Summer Mix on ZARN for iPhone\nwww.zarn.com"}}},
      {"playlist to Twitter",
       playlist({}),
       zarn::kActivityTypeTwitter,
       {{"url", kPlaylistWebPage}, {"message", "Watching the playlist Summer Mix on ZARN for iPhone"}}},
      {"playlist to Mail",
       playlist({}),
       zarn::kActivityTypeMail,
       {{"subject", "Watching the playlist Summer Mix on ZARN for iPhone"},
        {"body", std::string("Watching the playlist Summer Mix on ZARN for iPhone\n") + kPlaylistWebPage}}},
      {"TV to Facebook: the TV page, the video as source",
       tv({}),
       zarn::kActivityTypeFacebook,
       {{"name", "Halo by Beyonce"},
        {"link", "https://zarn.com/tv"},
        {"description", "Watching Halo by Beyonce on ZARN TV"},
        {"source", kVideoShortLink},
        {"actions", kActions}}},
      {"TV to Twitter",
       tv(withTitle(title44)),
       zarn::kActivityTypeTwitter,
       {{"url", "https://zarn.com/tv"}, {"message", "Watching " + repeat("b", 40) + "... by Beyonce on ZARN TV"}}},
      {"TV to Mail",
       tv({}),
       zarn::kActivityTypeMail,
       {{"subject", "Halo by Beyonce"}, {"body", "Watching Halo by Beyonce on ZARN TV https://zarn.com/tv"}}},
      {"TV to Messages",
       tv({}),
       zarn::kActivityTypeMessages,
       {{"message", "Watching Halo by Beyonce on ZARN TV https://zarn.com/tv"}}},
      {"TV to Google+: the video's own link", tv({}), zarn::kActivityTypeGooglePlus, {{"url", kVideoShortLink}}},
      {"a type outside the five", video({}), "UIActivityTypeAirDrop", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Building the subject here, not in the table, keeps one case's model from carrying over to
    // the next.
    const ShareSubject subject = c.subject();
    ns::Value params = zarn::shareParameters(subject, c.activity);
    // Only Facebook sends a picture, and only when the model has an image; it must match the
    // playlist's image URL or the video's more-info image URL.
    if (c.activity == zarn::kActivityTypeFacebook && params.contains("picture")) {
      const auto expectedPicture = subject.kind == zarn::ShareSubjectKind::Playlist ? subject.playlist->imageUrl()
                                                                                    : subject.video->moreInfoImageUrl();
      ASSERT_TRUE(expectedPicture.has_value());
      EXPECT_EQ(params["picture"], *expectedPicture);
      // Erasing the picture lets the rest be compared whole against the expected value.
      params.erase("picture");
    }
    // On a mismatch the actual parameters are printed as JSON.
    EXPECT_EQ(params, c.expected) << params.dump();
  }
}

TEST_F(ShareParametersTest, ATVShareToGooglePlusWithoutALinkHasNoParameters) {
  // An empty host name removes the fallback link for shares without links.
  ns::Settings::setForTesting("shareWebHostName", "");
  VideoFixture noLinks;
  noLinks.shortLink.reset();
  noLinks.webPage.reset();
  // The TV channel to Google+ without any link yields null, so nothing is sent at all.
  EXPECT_TRUE(
      zarn::shareParameters(ShareSubject::ofTVChannel(makeVideo(noLinks)), zarn::kActivityTypeGooglePlus).is_null());
  // A video without a link still gets parameters, without a link: its sender fails.
  EXPECT_EQ(zarn::shareParameters(ShareSubject::ofVideo(makeVideo(noLinks)), zarn::kActivityTypeGooglePlus),
            ns::Value::object());
}

TEST_F(ShareParametersTest, TheTabletNamesItselfInTheTexts) {
  // On the tablet profile the texts say "ZARN HD for iPad", both in the description and in the
  // actions' name.
  ui::useDeviceProfile(ui::DeviceProfile::pad768x1024at2());
  const ns::Value params = zarn::shareParameters(ShareSubject::ofPlaylist(makePlaylist()), zarn::kActivityTypeFacebook);
  EXPECT_EQ(params["description"], "Watching the playlist Summer Mix on ZARN HD for iPad");
  EXPECT_EQ(params["actions"], R"([{"link":"https://www.zarn.com/platforms","name":"Get ZARN HD for iPad"}])");
}

TEST_F(ShareParametersTest, TheInvitationIsJSONText) {
  // The invitation's target is the id passed in.
  const ns::Value params = zarn::invitationParameters("100004729251734");
  EXPECT_EQ(params["target_id"], "100004729251734");
  // The actions and the attachment are JSON strings, so they are parsed back and compared as
  // values.
  EXPECT_EQ(ns::readJSON(params["actions"].get<std::string>()).value,
            ns::Value::array({{{"name", "ZARN on Facebook"}, {"link", "https://www.facebook.com/zarn"}}}));
  EXPECT_EQ(ns::readJSON(params["attachment"].get<std::string>()).value,
            (ns::Value{{"media", ns::Value::array({{{"type", "image"},
                                                    {"src", "https://img.zarn.com/promo/zarn-invite.jpg"},
                                                    {"href", "https://www.zarn.com"}}})},
                       {"name", "Come and watch music videos with me on ZARN"},
                       {"caption", ""},
                       {"href", "https://zrn.co/site"},
                       {"description", "https://www.zarn.com"}}));
}

TEST_F(ShareParametersTest, ActivityTitlesAndIcons) {
  // Titles come from a fixed set of types; a type outside it is titled "Unknown".
  EXPECT_EQ(zarn::titleForActivity(zarn::kActivityTypeMessages), "Message");
  EXPECT_EQ(zarn::titleForActivity(zarn::kActivityTypeGooglePlus), "Google Plus");
  EXPECT_EQ(zarn::titleForActivity("UIActivityTypeAirDrop"), "Unknown");
  EXPECT_EQ(zarn::imageNameForActivity(zarn::kActivityTypeTwitter), "twitter_icon.png");
  // An unknown type gets no image rather than a placeholder.
  EXPECT_EQ(zarn::imageForActivity("UIActivityTypeAirDrop"), nullptr);
}

}  // namespace
