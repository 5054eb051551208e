/*
 * Turns Facebook query result sets into Comment objects, each joined to the user who wrote it.
 * commentsFromArray takes the two result sets out of the query's reply array and passes them to
 * commentsUsingComments. That method walks the comments in order and searches the users again for
 * each writer.
 */
#include "Classes/model/Comment.h"

#include <chrono>

#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/EntityReadings.h"

namespace {

ns::Value memberOrNull(const ns::Value& record, std::string_view key) {
  const ns::Value* value = ns::member(record, key);
  // A missing member becomes a JSON null, so the id fields hold null rather than an old value.
  return value ? *value : ns::Value();
}

// Ids may arrive as numbers or as text, and both are compared through integerValue.
bool isNumeric(const ns::Value& value) { return value.is_number() || value.is_string(); }

// The first user whose "id" is the same number as `userId`.
const ns::Value* writerOf(const ns::Value& userId, const ns::Value& users) {
  if (!isNumeric(userId) || !users.is_array()) return nullptr;
  for (const ns::Value& user : users) {
    const ns::Value* id = ns::member(user, "id");
    // A linear search for each comment: a "fromid" of "42" matches a user whose id is 42.
    if (id && isNumeric(*id) && ns::integerValue(*id) == ns::integerValue(userId)) return &user;
  }
  return nullptr;
}

}  // namespace

std::vector<std::shared_ptr<Comment>> Comment::commentsUsingComments(const ns::Value& comments,
                                                                     const ns::Value& users) {
  std::vector<std::shared_ptr<Comment>> made;
  if (!comments.is_array()) return made;
  for (const ns::Value& record : comments) {
    if (!record.is_object()) continue;
    auto comment = std::make_shared<Comment>();
    comment->commentId_ = memberOrNull(record, "post_fbid");
    comment->message_ = ns::stringForKey(record, "text");
    comment->userId_ = memberOrNull(record, "fromid");
    // A null or missing time leaves createdAt empty. A time of 60 gives one minute after the start
    // of 1970.
    if (const ns::Value* time = ns::member(record, "time"); time && !time->is_null()) {
      comment->createdAt_ = ns::WallTime(std::chrono::seconds(ns::integerValue(*time)));
    }
    if (const ns::Value* writer = writerOf(comment->userId_, users)) {
      comment->username_ = ns::stringForKey(*writer, "name");
      comment->userProfilePhoto_ = zarn::urlForKey(*writer, "pic_square");
    }
    made.push_back(std::move(comment));
  }
  return made;
}

std::optional<std::vector<std::shared_ptr<Comment>>> Comment::commentsFromArray(const ns::Value& array) {
  // Nothing, unlike an empty list, marks a reply that lacks one of the two sets.
  if (!array.is_array() || array.size() < 2) return std::nullopt;
  const ns::Value* comments = ns::member(array[0], "fql_result_set");
  const ns::Value* users = ns::member(array[1], "fql_result_set");
  if (!comments || comments->is_null() || !users || users->is_null()) return std::nullopt;
  return commentsUsingComments(*comments, *users);
}
