/*
 * Builds a profile from a Graph "me" dictionary by copying each text member into its field, and
 * derives the two picture URLs from the Graph base URL in the settings plus the profile's id.
 */
#include "Classes/session/ZMFacebookUser.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace {

// Gives nothing when the key is missing or its value is not text, so a null or numeric member
// leaves the field absent.
std::optional<std::string> stringMember(const ns::Value& dictionary, const char* key) {
  const ns::Value* value = ns::member(dictionary, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

// The base URL is read from the settings on each call; for example, with id "42" the result is
// <base>/42/picture.
ns::UrlBuilder pictureUrl(const std::string& facebookID) {
  ns::UrlBuilder url(ns::Settings::string("facebookGraphBaseUrl"));
  url.segment(facebookID).path("/picture");
  return url;
}

}  // namespace

std::shared_ptr<ZMFacebookUser> ZMFacebookUser::initWithDictionary(const ns::Value& dictionary) {
  // Anything but a dictionary, null included, gives no user, so callers must check the result.
  if (!dictionary.is_object()) {
    ns::logf("***ZMFacebookUser: Failed to init. Dictionary is nil!");
    return nullptr;
  }
  auto user = std::make_shared<ZMFacebookUser>();
  user->birthday = stringMember(dictionary, "birthday");
  user->emailAddress = stringMember(dictionary, "email");
  user->firstName = stringMember(dictionary, "first_name");
  user->gender = stringMember(dictionary, "gender");
  user->lastName = stringMember(dictionary, "last_name");
  user->profileURLString = stringMember(dictionary, "link");
  user->locale = stringMember(dictionary, "locale");
  user->username = stringMember(dictionary, "username");
  user->facebookID = stringMember(dictionary, "id");
  user->fbName = stringMember(dictionary, "name");
  return user;
}

std::optional<ns::URL> ZMFacebookUser::headshotUrl() const {
  ns::logf("***ZMFacebookUser: headshot of Facebook id {}", facebookID.value_or(""));
  // The id is logged before this check. An empty id gives no URL, just as a missing one does.
  if (!facebookID || facebookID->empty()) return std::nullopt;
  return pictureUrl(*facebookID).url();
}

std::optional<ns::URL> ZMFacebookUser::largeImageUrl() const {
  if (!facebookID || facebookID->empty()) return std::nullopt;
  return pictureUrl(*facebookID).query("type", "large").url();
}
