#pragma once
// One Facebook comment on a video, joined with the name and picture of the user who wrote it. The
// post-video screen runs a Facebook query in parts ("comments", "users", "commentsCount") and
// hands the result sets of the first two to commentsUsingComments.
//
// Made with plain construction: the inherited properties and image URLs stay empty.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/model/EntityBase.h"
#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/URL.h"

class Comment : public EntityBase {
public:
  // One comment per comment dictionary, in order (items that are not dictionaries are skipped):
  // "post_fbid", "text", "fromid" and "time" (whole seconds since 1970), with "name" and
  // "pic_square" of the first user whose "id" equals "fromid" as a number. A writer missing from
  // the users leaves both empty.
  static std::vector<std::shared_ptr<Comment>> commentsUsingComments(const ns::Value& comments, const ns::Value& users);
  // The query's parts as an array: the first item's "fql_result_set" as the comments, the
  // second's as the users. Nothing when there are fewer than two items or either set is missing.
  static std::optional<std::vector<std::shared_ptr<Comment>>> commentsFromArray(const ns::Value& array);

  // Fields, taken as the reply gives them (ids may be numbers or text).
  const ns::Value& commentId() const { return commentId_; }
  void setCommentId(ns::Value v) { commentId_ = std::move(v); }
  const std::optional<std::string>& message() const { return message_; }
  void setMessage(std::optional<std::string> v) { message_ = std::move(v); }
  const std::optional<ns::WallTime>& createdAt() const { return createdAt_; }
  void setCreatedAt(std::optional<ns::WallTime> v) { createdAt_ = v; }
  const ns::Value& userId() const { return userId_; }
  void setUserId(ns::Value v) { userId_ = std::move(v); }
  const std::optional<std::string>& username() const { return username_; }
  void setUsername(std::optional<std::string> v) { username_ = std::move(v); }
  const std::optional<ns::URL>& userProfilePhoto() const { return userProfilePhoto_; }
  void setUserProfilePhoto(std::optional<ns::URL> v) { userProfilePhoto_ = std::move(v); }

private:
  ns::Value commentId_;
  std::optional<std::string> message_;
  std::optional<ns::WallTime> createdAt_;
  ns::Value userId_;
  std::optional<std::string> username_;
  std::optional<ns::URL> userProfilePhoto_;
};
