#pragma once
// The signed-in user's Facebook profile: one field per member of the Graph "me" object. A member
// that is absent, null or not text leaves its field absent. Nothing in the application asks for
// the two picture URLs yet.

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

class ZMFacebookUser {
public:
  // The profile of a Graph "me" object; nothing (with a log line) unless it is a dictionary.
  static std::shared_ptr<ZMFacebookUser> initWithDictionary(const ns::Value& dictionary);

  std::optional<std::string> firstName;         // "first_name"
  std::optional<std::string> locale;            // "locale"
  std::optional<std::string> lastName;          // "last_name"
  std::optional<std::string> username;          // "username"
  std::optional<std::string> emailAddress;      // "email"
  std::optional<std::string> gender;            // "gender"
  std::optional<std::string> fbName;            // "name"
  std::optional<std::string> profileURLString;  // "link"
  std::optional<std::string> birthday;          // "birthday", as Facebook gives it
  std::optional<std::string> facebookID;        // "id"

  // The profile picture on the Graph host ("<facebookGraphBaseUrl>/<id>/picture"; logs the id),
  // and its large form ("...?type=large"); nothing without an id.
  std::optional<ns::URL> headshotUrl() const;
  std::optional<ns::URL> largeImageUrl() const;
};
