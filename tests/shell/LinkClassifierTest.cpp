/*
 * Checks classifyLink, which takes a link, the site's domain and a flag, and returns a variant
 * holding an EntityLink (type and optional identifier), a FacebookDeepLink (optional target) or an
 * OtherLink. Every test is driven by a table, and each row is wrapped in SCOPED_TRACE so a failure
 * names its link. The first table covers the app scheme and site links, including a doubled
 * scheme, percent-escaped slashes and unknown paths. The second shows look-alike hosts falling
 * through to OtherLink. The third passes true as the flag and reads the target out of the
 * fragment.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/shell/LinkClassifier.h"

namespace {

using zarn::classifyLink;
using zarn::EntityLink;
using zarn::FacebookDeepLink;
using zarn::OtherLink;

// Passed as the site domain to every call; the host test expects it to be matched against the
// parsed host, not searched for in the text.
constexpr const char* kDomain = "zarn.com";

// One row of the entity table; the identifier is absent where the link names a kind but no item.
struct EntityCase {
  std::string link;
  std::string type;
  std::optional<std::string> identifier;
};

TEST(LinkClassifierTest, ApplicationAndSiteLinksNameTheirEntity) {
  const std::vector<EntityCase> table = {
      {"zarn://video/USABC1234567", "VIDEO", "USABC1234567"},
      {"zarn:video/USABC1234567", "VIDEO", "USABC1234567"},
      {"zarn:video%2FUSABC1234567", "VIDEO", "USABC1234567"},
      {"zarn:zarn:video/USABC1234567", "VIDEO", "USABC1234567"},
      {"zarn://tv/0", "TV", "0"},
      {"zarn://videos", "VIDEOS", std::nullopt},
      {"zarn://playlists", "PLAYLISTS", std::nullopt},
      {"zarn://video", "VIDEO", std::nullopt},
      {"zarn://playlist/a%2Fb", "PLAYLIST", "a/b"},
      {"http://www.zarn.com/watch/some-artist/some-title/USABC1234567", "VIDEO", "USABC1234567"},
      {"https://zarn.com/artist/some-artist/videos/42", "ARTIST", "42"},
      {"http://ZARN.COM/watch/playlist/99", "PLAYLIST", "99"},
      {"http://www.zarn.com/watch", "", std::nullopt},
      {"http://www.zarn.com", "", std::nullopt},
      {"http://www.zarn.com/about/us", "", std::nullopt},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.link);
    const auto kind = classifyLink(row.link, kDomain, false);
    // An ASSERT inside the loop ends the whole test at the first row that is not an EntityLink, so
    // std::get below never meets the wrong alternative.
    ASSERT_TRUE(std::holds_alternative<EntityLink>(kind));
    const auto& entity = std::get<EntityLink>(kind);
    EXPECT_EQ(entity.type, row.type);
    EXPECT_EQ(entity.identifier, row.identifier);
  }
}

TEST(LinkClassifierTest, HostsAreComparedNotText) {
  // Host comparison ignores case, since an upper-case site host still classifies as an entity, but
  // the scheme comparison does not.
  for (const std::string link :
       {"http://zarn.com.example.net/watch/a/b/ISRC", "https://notzarn.com/watch/a/b/ISRC",
        "https://example.net/zarn.com/watch/a/b/ISRC", "javascript:alert('zarn.com')", "ZARN://video/X"}) {
    SCOPED_TRACE(link);
    EXPECT_TRUE(std::holds_alternative<OtherLink>(classifyLink(link, kDomain, false)));
  }
}

TEST(LinkClassifierTest, FacebookDeepLinksCarryTheirTarget) {
  // The rows cover a token before the target, a malformed piece in the fragment, a repeated key
  // where the later value wins, and an absent, empty or missing fragment that gives no target.
  const std::vector<std::pair<std::string, std::optional<std::string>>> table = {
      {"fb123://authorize#access_token=t&target_url=zarn%3A%2F%2Fvideo%2FUSABC1234567", "zarn://video/USABC1234567"},
      {"fb123://authorize#broken&target_url=http%3A%2F%2Fzarn.com%2Fwatch%2Fa%2Fb%2FX", "http://zarn.com/watch/a/b/X"},
      {"fb123://authorize#target_url=a&target_url=zarn%3A%2F%2Ftv%2F0", "zarn://tv/0"},
      {"fb123://authorize#access_token=t", std::nullopt},
      {"fb123://authorize#target_url=", std::nullopt},
      {"fb123://authorize", std::nullopt},
  };
  for (const auto& [link, target] : table) {
    SCOPED_TRACE(link);
    const auto kind = classifyLink(link, kDomain, true);
    ASSERT_TRUE(std::holds_alternative<FacebookDeepLink>(kind));
    EXPECT_EQ(std::get<FacebookDeepLink>(kind).targetUrl, target);
  }
}

}  // namespace
