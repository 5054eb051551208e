/*
 * Checks the friend model made from an identifier and a name: everything else starts empty, and
 * picture URLs are built from the Graph base set in SetUp only when the identifier is all digits.
 */
#include "Classes/core/FacebookFriend.h"

#include <gtest/gtest.h>

#include "platform/foundation/Settings.h"
#include "tests/support/TestEnvironment.h"

namespace zarn {
namespace {

class FacebookFriendTest : public test::EnvironmentTest {
protected:
  void SetUp() override { ns::Settings::setForTesting("facebookGraphBaseUrl", "https://graph.example"); }
};

TEST_F(FacebookFriendTest, NewFriendHasOnlyIdAndName) {
  auto person = FacebookFriend::initWithId("100001", "Ana");
  EXPECT_EQ(person->facebookId(), "100001");
  EXPECT_EQ(person->name(), "Ana");
  EXPECT_FALSE(person->invited());
  EXPECT_FALSE(person->zarnId());
  EXPECT_FALSE(person->zarnToken());
  EXPECT_FALSE(person->thumbnail());
  EXPECT_TRUE(person->playlists().empty());
  // The picture URL is base, id, then picture, with type=large added for the large image.
  EXPECT_EQ(person->headshotUrl()->absoluteString(), "https://graph.example/100001/picture");
  EXPECT_EQ(person->largeImageUrl()->absoluteString(), "https://graph.example/100001/picture?type=large");
  EXPECT_TRUE(env.logs().contains("Faceobok ID: 100001"));
}

TEST_F(FacebookFriendTest, OnlyADigitsOnlyIdMakesPictureUrls) {
  // Each of these is empty or holds a non-digit, including path and query pieces and an escaped
  // slash, so no URL is made; a missing id and name also give none.
  for (const char* id : {"", "12a", "../1", "1/picture?x=", " 1", "1%2F2"}) {
    auto person = FacebookFriend::initWithId(id, "X");
    EXPECT_FALSE(person->headshotUrl()) << id;
    EXPECT_FALSE(person->largeImageUrl()) << id;
  }
  EXPECT_FALSE(FacebookFriend::initWithId(std::nullopt, std::nullopt)->headshotUrl());
}

}  // namespace
}  // namespace zarn
