/*
 * Holds a Facebook friend's data and builds profile-picture addresses under the
 * "facebookGraphBaseUrl" setting, only for ids made of ASCII digits.
 */
#include "Classes/core/FacebookFriend.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"

std::shared_ptr<FacebookFriend> FacebookFriend::initWithId(std::optional<std::string> facebookId,
                                                           std::optional<std::string> name) {
  auto person = std::make_shared<FacebookFriend>();
  person->facebookId_ = std::move(facebookId);
  person->name_ = std::move(name);
  return person;
}

bool FacebookFriend::isValidFacebookId(const std::optional<std::string>& facebookId) {
  // The test is byte-wise ASCII, so an absent, empty or signed id such as "-5" fails and no
  // address is built.
  return facebookId && !facebookId->empty() &&
         std::all_of(facebookId->begin(), facebookId->end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<ns::URL> FacebookFriend::pictureUrl(bool large) const {
  if (!isValidFacebookId(facebookId_)) return std::nullopt;
  ns::UrlBuilder url(ns::Settings::string("facebookGraphBaseUrl"));
  // The id becomes one path segment followed by "/picture"; the large form adds the query
  // type=large.
  url.segment(*facebookId_).path("/picture");
  if (large) url.query("type", "large");
  return url.url();
}

std::optional<ns::URL> FacebookFriend::headshotUrl() const {
  // The id is logged on every call, as empty text when absent, before it is validated.
  ns::log("Faceobok ID: " + facebookId_.value_or(""));
  return pictureUrl(false);
}

std::optional<ns::URL> FacebookFriend::largeImageUrl() const { return pictureUrl(true); }
