/*
 * Converts an account profile between three forms: the web API's user record, the in-memory
 * ZMEmailUser, and the dictionary kept in the user defaults. fromUserRecord reads the record's
 * keys through the shared collection helpers, archive writes only the fields that are present, and
 * unarchive reads that dictionary back. The record and stored key names differ ("pic_large"
 * against "largepic", "about_me" against "aboutme"), so a record can't be unarchived, nor a stored
 * form read as a record.
 */
#include "Classes/session/ZMEmailUser.h"

#include <limits>
#include <utility>

#include "Classes/model/CollectionHelpers.h"

namespace {

// An absent field writes no key, so unarchive finds nothing under it and leaves the field absent
// again.
void put(ns::Value& archive, const char* key, const std::optional<std::string>& value) {
  if (value) archive[key] = *value;
}

void put(ns::Value& archive, const char* key, const std::optional<ns::URL>& value) {
  if (value) archive[key] = value->absoluteString();
}

// Only a stored string counts: a missing key, a null or a number gives nothing.
std::optional<std::string> text(const ns::Value& archive, const char* key) {
  const ns::Value* value = ns::member(archive, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// Absent both when the key holds no string and when ns::URL::parse rejects the text.
std::optional<ns::URL> url(const ns::Value& archive, const char* key) {
  const auto value = text(archive, key);
  return value ? ns::URL::parse(*value) : std::nullopt;
}

std::optional<ns::URL> recordURL(const ns::Value& record, const char* key) {
  const auto value = ns::stringForKey(record, key);
  return value ? ns::URL::parse(*value) : std::nullopt;
}

// A number, its fraction dropped, when the field can hold it; anything else (null, text, a
// negative or too large number) gives 0 rather than a wrapped or invented id.
std::uint32_t recordUid(const ns::Value& record) {
  const ns::Value* value = ns::member(record, "uid");
  if (!value || !value->is_number()) return 0;
  const std::int64_t number = ns::integerValue(*value);
  if (number < 0 || number > std::numeric_limits<std::uint32_t>::max()) return 0;
  return static_cast<std::uint32_t>(number);
}

}  // namespace

ZMEmailUser ZMEmailUser::fromUserRecord(const ns::Value& record) {
  ZMEmailUser user;
  user.smallPictureURL = recordURL(record, "pic_small");
  user.username = ns::stringForKey(record, "username");
  user.aboutMe = ns::stringForKey(record, "about_me");
  user.largePictureURL = recordURL(record, "pic_large");
  user.emailAddress = ns::stringForKey(record, "email");
  user.gender = ns::stringForKey(record, "gender");
  user.mediumPictureURL = recordURL(record, "pic_medium");
  user.uid = recordUid(record);
  user.fbId = ns::stringForKey(record, "fbid");
  user.lastname = ns::stringForKey(record, "lastname");
  user.fullname = ns::stringForKey(record, "fullname");
  user.firstname = ns::stringForKey(record, "firstname");
  user.birthday = ns::stringForKey(record, "birthday");
  return user;
}

ns::Value ZMEmailUser::archive() const {
  ns::Value archive = ns::Value::object();
  put(archive, "username", username);
  // Written even when 0, unlike the optional fields, so every stored form has a "uid" key.
  archive["uid"] = uid;
  put(archive, "largepic", largePictureURL);
  put(archive, "mediumpic", mediumPictureURL);
  put(archive, "smallpic", smallPictureURL);
  put(archive, "email", emailAddress);
  put(archive, "gender", gender);
  put(archive, "aboutme", aboutMe);
  put(archive, "birthday", birthday);
  put(archive, "firstname", firstname);
  put(archive, "lastname", lastname);
  put(archive, "fullname", fullname);
  put(archive, "fbid", fbId);
  return archive;
}

std::shared_ptr<ZMEmailUser> ZMEmailUser::unarchive(const ns::Value& archived) {
  // Unlike fromUserRecord, which returns an empty profile, a non-dictionary gives a null pointer.
  if (!archived.is_object()) return nullptr;
  auto user = std::make_shared<ZMEmailUser>();
  user->username = text(archived, "username");
  // A plain conversion, without recordUid's range check: archive writes this key from the 32-bit
  // field.
  user->uid = static_cast<std::uint32_t>(ns::integerForKey(archived, "uid"));
  user->largePictureURL = url(archived, "largepic");
  user->mediumPictureURL = url(archived, "mediumpic");
  user->smallPictureURL = url(archived, "smallpic");
  user->emailAddress = text(archived, "email");
  user->gender = text(archived, "gender");
  user->aboutMe = text(archived, "aboutme");
  user->birthday = text(archived, "birthday");
  user->firstname = text(archived, "firstname");
  user->lastname = text(archived, "lastname");
  user->fullname = text(archived, "fullname");
  user->fbId = text(archived, "fbid");
  return user;
}
