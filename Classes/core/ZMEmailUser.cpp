/*
 * Converts a stored e-mail account profile to and from an object value. archive writes each
 * optional text or URL field under its short key only when the field is present, URLs as their
 * absolute strings, and always writes uid. unarchive reads the same keys back. A field stays empty
 * when its key is missing or not a string, or when a URL fails to parse. The key names must match
 * in both directions for a profile to survive a round trip.
 */
#include "Classes/core/ZMEmailUser.h"

#include <utility>

namespace {

void put(ns::Value& archive, const char* key, const std::optional<std::string>& value) {
  // An absent value leaves the key out, so unarchive reads it back as empty.
  if (value) archive[key] = *value;
}

void put(ns::Value& archive, const char* key, const std::optional<ns::URL>& value) {
  if (value) archive[key] = value->absoluteString();
}

std::optional<std::string> text(const ns::Value& archive, const char* key) {
  const ns::Value* value = ns::member(archive, key);
  // A value of another type, such as a number, counts as absent rather than being converted.
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

std::optional<ns::URL> url(const ns::Value& archive, const char* key) {
  const auto value = text(archive, key);
  // An unparsable stored string gives an empty URL instead of failing the whole profile.
  return value ? ns::URL::parse(*value) : std::nullopt;
}

}  // namespace

ns::Value ZMEmailUser::archive() const {
  ns::Value archive = ns::Value::object();
  put(archive, "username", username);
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
  // Any archive that is not an object gives no user at all.
  if (!archived.is_object()) return nullptr;
  auto user = std::make_shared<ZMEmailUser>();
  user->username = text(archived, "username");
  // The stored integer is cast to 32 bits, so a value outside that range does not come back
  // unchanged.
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
