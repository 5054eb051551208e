#pragma once
// The process-wide Google+ sign-in and share wrapper the sharing service uses (GooglePlusWrapper.h).
// Made on first use, it becomes the Google+ sign-in's delegate from then on.

#include <string>

#include "Classes/session/GooglePlusWrapper.h"
#include "platform/foundation/Value.h"

class ZMGooglePlus : public GooglePlusWrapper {
public:
  static ZMGooglePlus& sharedInstance();

  // A link that came back to the application, handed to the Google+ sign-in: true when it is
  // Google's return link (it ends the interactive sign-in under way, when there is one). Makes no
  // wrapper: the sign-in's delegate of the moment hears the outcome.
  static bool handleURL(const std::string& url, const std::string& sourceApplication, const ns::Value& annotation);
};
