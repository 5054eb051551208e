#pragma once
// The Google+ sign-in and share wrapper that the session facade owns (GooglePlusWrapper.h).

#include "Classes/session/GooglePlusWrapper.h"

class ZMGooglePlusSession : public GooglePlusWrapper {};
