// The friends request on the wire, over real HTTP to zarn-service, and what its reply becomes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/api/RequestContext.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/playlists/FriendRequests.h"
#include "Classes/session/FacebookFriend.h"
#include "tests/support/LocalService.h"
#include "tests/support/TestEnvironment.h"

namespace zarn::test {
namespace {

class FriendRequestsTest : public EnvironmentTest {};

// Only the request object is built and no service runs, so this checks its secure flag and URL,
// not traffic.
TEST_F(FriendRequestsTest, TheFacebookTokenTravelsOnlyToTheSecureBase) {
  // The shipped settings: the request carries two secrets, so it goes to the https base.
  const auto request = friendrequests::facebookFriends(ns::Secret("fb-token"));
  EXPECT_TRUE(request->secure());
  ASSERT_TRUE(request->absoluteUrl());
  EXPECT_EQ(request->absoluteUrl()->scheme(), "https");
}

TEST_F(FriendRequestsTest, TheFriendsArePostedForAsAFormAndReadIntoTwoGroups) {
  // LocalService serves real HTTP. FixedRequestContext supplies the session token and user id that
  // the request reads.
  auto& service = LocalService::start();
  FixedRequestContext::install({.sessionToken = ns::Secret("st-1001-9f2c"), .userId = "1001"});
  // The token holds a space, '&' and '=', so the decoded form proves it was form-encoded without
  // loss.
  const auto request = friendrequests::facebookFriends(ns::Secret("fb tok&en=1"));
  std::optional<ns::Value> result;
  request->setSucceededBlock([&](const ns::Value& value) { result = value; });
  request->setErrorBlock([&](const zarn::Error& error) { ADD_FAILURE() << error.code(); });
  // The task is kept alive while the request runs. runUntilIdle then lets the success block
  // deliver its value.
  const zarn::RequestTask task = request->start();
  ASSERT_TRUE(env.runUntil([&] { return !request->isRunning(); }));
  env.runUntilIdle();

  const auto sent = service.requestsTo("/v1/user/getfacebookfriends.json");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].header("X-ZARN-Session-Token"), "st-1001-9f2c");
  // rfind at position 0 is a prefix test, so a charset parameter after the media type still
  // passes.
  EXPECT_EQ(sent[0].header("Content-Type").value_or("").rfind("application/x-www-form-urlencoded", 0), 0u);
  EXPECT_EQ(sent[0].form(), (std::map<std::string, std::string>{{"accessToken", "fb tok&en=1"}}));

  ASSERT_TRUE(result);
  // friendsOf splits the reply into friends with a service id (onService) and friends without one
  // (others).
  const auto friends = friendrequests::friendsOf(*result);
  std::vector<std::optional<std::string>> ids;
  for (const auto& person : friends.onService) ids.push_back(person->zarnId());
  EXPECT_EQ(ids, (std::vector<std::optional<std::string>>{"2001", "2002"})) << "a numeric id reads as its text";
  std::vector<std::optional<std::string>> names;
  std::vector<bool> invited;
  for (const auto& person : friends.others) {
    names.push_back(person->name());
    invited.push_back(person->invited());
    EXPECT_FALSE(person->zarnId());
  }
  // The third friend has no name, which reads as nullopt rather than an empty string.
  EXPECT_EQ(names, (std::vector<std::optional<std::string>>{"Cara Andersson", "Dag Nilsson", std::nullopt}));
  // The invited flags follow the reply's order, and only the second friend was invited.
  EXPECT_EQ(invited, (std::vector<bool>{false, true, false}));
}

}  // namespace
}  // namespace zarn::test
