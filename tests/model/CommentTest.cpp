/*
 * Checks how Comment builds comments from query results. Each comment is joined to its writer by
 * comparing ids as numbers, so "42" and 42 match, and entries that are not dictionaries are
 * skipped. commentsFromArray must find both the comments and the users result sets. A last test
 * shows that GeoVideo answers its coordinate from its latitude and longitude fields at each call.
 */
#include "Classes/model/Comment.h"

#include <gtest/gtest.h>

#include "Classes/interface/GeoVideo.h"
#include "tests/support/TestEnvironment.h"

namespace {

class CommentTest : public zarn::test::EnvironmentTest {};

TEST_F(CommentTest, CommentsJoinTheirWritersByNumericId) {
  // post_fbid may be text or a number and ends up as text. The string entry is skipped, so four
  // entries give three comments.
  const ns::Value comments = ns::Value::parse(R"([
    {"post_fbid": "901", "text": "Great video", "fromid": 42, "time": 1355270400},
    "not a comment",
    {"post_fbid": 902, "text": "Who is this?", "fromid": 77, "time": 0},
    {"post_fbid": 903, "text": "Again", "fromid": "42", "time": 60}
  ])");
  // Two users share id 42, one written as text and one as a number. The earlier one in the array
  // is the match, and the null entry is passed over.
  const ns::Value users = ns::Value::parse(R"([
    null,
    {"id": "42", "name": "Ann", "pic_square": "http://fb.example/ann.jpg"},
    {"id": 42, "name": "Ann's twin", "pic_square": "http://fb.example/twin.jpg"}
  ])");
  const auto made = Comment::commentsUsingComments(comments, users);
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0]->commentId(), "901");
  EXPECT_EQ(made[0]->message(), "Great video");
  EXPECT_EQ(made[0]->username(), "Ann");  // the first of two users with the same id
  EXPECT_EQ(made[0]->userProfilePhoto()->absoluteString(), "http://fb.example/ann.jpg");
  EXPECT_EQ(made[0]->createdAt(), ns::WallTime(std::chrono::seconds(1355270400)));

  // A writer missing from the users keeps the text and time, without a name or picture.
  EXPECT_EQ(made[1]->message(), "Who is this?");
  EXPECT_EQ(made[1]->createdAt(), ns::WallTime{});  // 1 January 1970, 00:00:00 UTC
  EXPECT_FALSE(made[1]->username());
  EXPECT_FALSE(made[1]->userProfilePhoto());
  // fromid "42" as text still finds the user with numeric id 42.
  EXPECT_EQ(made[2]->username(), "Ann");

  // No comments give an empty result even when users exist.
  EXPECT_TRUE(Comment::commentsUsingComments(ns::Value::array(), users).empty());
}

TEST_F(CommentTest, TheQueryPartsComeAsAnArrayOfResultSets) {
  const ns::Value parts = ns::Value::parse(R"([
    {"name": "comments", "fql_result_set": [{"text": "Hi", "fromid": 1}]},
    {"name": "users", "fql_result_set": [{"id": 1, "name": "Bo"}]},
    {"name": "commentsCount", "fql_result_set": []}
  ])");
  const auto made = Comment::commentsFromArray(parts);
  ASSERT_TRUE(made);
  ASSERT_EQ(made->size(), 1u);
  EXPECT_EQ((*made)[0]->username(), "Bo");
  // With only the comments part, or with a second part that has no name or result set, nothing is
  // returned.
  EXPECT_FALSE(Comment::commentsFromArray(ns::Value::array({parts[0]})));
  EXPECT_FALSE(Comment::commentsFromArray(ns::Value::array({parts[0], ns::Value::object()})));
}

TEST_F(CommentTest, AMapVideoAnswersItsPositionFromItsFieldsAsTheyAreNow) {
  // longitude is given as text and is still read as a number.
  auto video = GeoVideo::initFromDictionary({{"isrc", "USV111300001"}, {"latitude", 40.5}, {"longitude", "-73.25"}});
  ASSERT_TRUE(video);
  EXPECT_EQ(video->coordinate(), (ui::Coordinate{40.5, -73.25}));
  video->setLatitude(51.5);
  video->setGeoUsername("ann");
  // After setLatitude the coordinate follows the new value, so it is worked out at each call and
  // not kept from construction.
  EXPECT_EQ(video->coordinate(), (ui::Coordinate{51.5, -73.25}));
  EXPECT_EQ(video->latitude(), 51.5);
  EXPECT_FALSE(GeoVideo::initFromDictionary(ns::Value::array()));
}

}  // namespace
