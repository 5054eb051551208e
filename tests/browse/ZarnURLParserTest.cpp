#include "Classes/browse/ZarnURLParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "tests/support/TestEnvironment.h"

namespace {

class ZarnURLParserTest : public zarn::test::EnvironmentTest {};

struct Case {
  std::string link;
  std::optional<EntityReference> reference;
  bool leavesForTheSystem = false;
};

TEST_F(ZarnURLParserTest, ApplicationAndSiteLinksNameAnEntityAndOtherLinksLeave) {
  const std::vector<Case> table = {
      {"zarn://video/ABC123", EntityReference{"VIDEO", "ABC123"}},
      {"zarn:video%2FABC123", EntityReference{"VIDEO", "ABC123"}},
      {"zarn:video/ABC", EntityReference{"VIDEO", "ABC"}},
      {"zarn://tv", EntityReference{"TV", std::nullopt}},
      {"zarn://artist/some-name", EntityReference{"ARTIST", "some-name"}},
      {"http://www.zarn.com/watch/some-artist/some-title/ABC123", EntityReference{"VIDEO", "ABC123"}},
      {"http://www.zarn.com/artist/x", EntityReference{"ARTIST", "x"}},
      {"http://www.zarn.com/artist/x/", EntityReference{"ARTIST", "x"}},
      {"https://zarn.com/playlist/P1", EntityReference{"PLAYLIST", "P1"}},
      {"http://www.zarn.com/watch/ABC", EntityReference{"VIDEO", "ABC"}},
      // A later explicit type wins over "watch"; the identifier is always the last element.
      {"http://www.zarn.com/watch/playlist/P1/x", EntityReference{"PLAYLIST", "x"}},
      {"http://m.video.zarn.com/video/ABC", EntityReference{"VIDEO", "ABC"}},
      {"http://www.zarn.com/ABC", std::nullopt},
      {"http://www.zarn.com", std::nullopt},
      // Known by host, never by text: the domain in the query or in a longer host names nothing.
      {"http://example.com/watch/a/b/ABC?from=zarn.com", std::nullopt, true},
      {"http://zarn.com.example.net/watch/a/b/ABC", std::nullopt, true},
      {"https://itunes.apple.com/app/zarn", std::nullopt, true},
      // Not the application's scheme as written, and no web link: it is not read.
      {"ZARN://video/ABC", std::nullopt},
      {"javascript:void(0)", std::nullopt},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.link);
    const auto url = ns::URL::parse(row.link);
    ASSERT_TRUE(url);
    EXPECT_EQ(ZarnURLParser::parse_Action_URL_For_entityType_and_entityId(*url), row.reference);
    const auto& opened = ui::Application::sharedApplication().openedURLs();
    EXPECT_EQ(std::find(opened.begin(), opened.end(), row.link) != opened.end(), row.leavesForTheSystem);
  }
}

}  // namespace
