#pragma once
// The process-wide Google+ sign-in and share wrapper the sharing service uses (GooglePlusWrapper.h).
// Made on first use, it becomes the Google+ sign-in's delegate from then on.

#include "Classes/core/GooglePlusWrapper.h"

class ZMGooglePlus : public GooglePlusWrapper {
public:
  static ZMGooglePlus& sharedInstance();
};
