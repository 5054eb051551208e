#include "Classes/session/ZMFacebookUser.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

namespace {

std::optional<std::string> text(const ns::Value& dictionary, const char* key) {
  const ns::Value* value = ns::member(dictionary, key);
  if (!value || !value->is_string()) return std::nullopt;
  return value->get<std::string>();
}

ns::UrlBuilder pictureUrl(const std::string& facebookID) {
  ns::UrlBuilder url(ns::Settings::string("facebookGraphBaseUrl"));
  url.segment(facebookID).path("/picture");
  return url;
}

}  // namespace

std::shared_ptr<ZMFacebookUser> ZMFacebookUser::initWithDictionary(const ns::Value& dictionary) {
  if (!dictionary.is_object()) {
    ns::logf("***ZMFacebookUser: Failed to init. Dictionary is nil!");
    return nullptr;
  }
  auto user = std::make_shared<ZMFacebookUser>();
  user->birthday = text(dictionary, "birthday");
  user->emailAddress = text(dictionary, "email");
  user->firstName = text(dictionary, "first_name");
  user->gender = text(dictionary, "gender");
  user->lastName = text(dictionary, "last_name");
  user->profileURLString = text(dictionary, "link");
  user->locale = text(dictionary, "locale");
  user->username = text(dictionary, "username");
  user->facebookID = text(dictionary, "id");
  user->fbName = text(dictionary, "name");
  return user;
}

std::optional<ns::URL> ZMFacebookUser::headshotUrl() const {
  ns::logf("***ZMFacebookUser: headshot of Facebook id {}", facebookID.value_or(""));
  if (!facebookID || facebookID->empty()) return std::nullopt;
  return pictureUrl(*facebookID).url();
}

std::optional<ns::URL> ZMFacebookUser::largeImageUrl() const {
  if (!facebookID || facebookID->empty()) return std::nullopt;
  return pictureUrl(*facebookID).query("type", "large").url();
}
