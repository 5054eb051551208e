#pragma once
// The profile of the account signed in with e-mail and password, as the session keeps it in the
// user defaults ("email-user"). Strings and URLs are absent when the service gave none or gave
// null.
//
// Built from the web API's user record: "username", "about_me", "email", "gender", "fbid",
// "lastname", "fullname", "firstname" and "birthday" as text (a number as its decimal text);
// "pic_small", "pic_medium" and "pic_large" as URLs (absent when the text is not a URL); "uid" as
// an unsigned 32-bit number, 0 when it is absent, not a number, or out of that range.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

class ZMEmailUser {
public:
  // The stored form: a dictionary with the keys "username", "uid" (a number), "largepic",
  // "mediumpic", "smallpic", "email", "gender", "aboutme", "birthday", "firstname", "lastname",
  // "fullname" and "fbid"; an absent field has no key.
  ns::Value archive() const;
  // The profile of a stored form; nothing unless `archived` is a dictionary.
  static std::shared_ptr<ZMEmailUser> unarchive(const ns::Value& archived);
  // The profile of a user record; every field absent (uid 0) unless `record` is a dictionary.
  static ZMEmailUser fromUserRecord(const ns::Value& record);

  std::optional<ns::URL> smallPictureURL;
  std::optional<std::string> username;
  std::optional<std::string> aboutMe;
  std::optional<ns::URL> largePictureURL;
  std::optional<std::string> emailAddress;
  std::optional<std::string> gender;
  std::optional<ns::URL> mediumPictureURL;
  std::uint32_t uid = 0;
  std::optional<std::string> fbId;
  std::optional<std::string> lastname;
  std::optional<std::string> fullname;
  std::optional<std::string> firstname;
  std::optional<std::string> birthday;
};
