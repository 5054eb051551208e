#pragma once
// The session as the playlist store asks for it: not an object of its own, but the one session.

#include "Classes/session/ZMSession.h"

class ZMUser {
public:
  ZMUser() = delete;
  static ZMSession& currentUser() { return ZMSession::sharedInstance(); }
};
