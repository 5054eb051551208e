#pragma once
// The user's session with the service, created on first use and kept for the process.
//
// The request layers read the session token on their own threads while the main thread may
// replace it, so every reading yields a whole value, old or new.

#include <mutex>

#include "platform/foundation/Secret.h"

class ZMSession {
public:
  static ZMSession& sharedInstance();

  // The service's session token; empty when signed out. Safe to read from any thread.
  ns::Secret sessionToken() const;
  void setSessionToken(ns::Secret token);

private:
  mutable std::mutex mutex_;
  ns::Secret sessionToken_;
};
