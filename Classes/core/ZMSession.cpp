/*
 * Holds the process-wide session token behind a mutex, so readers on other threads get a whole
 * value while the main thread replaces it.
 */
#include "Classes/core/ZMSession.h"

#include <utility>

#include "platform/foundation/Singleton.h"

ZMSession& ZMSession::sharedInstance() {
  static ns::SingletonHolder<ZMSession> holder;
  return holder.get();
}

ns::Secret ZMSession::sessionToken() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so a later set cannot change what the caller holds.
  return sessionToken_;
}

void ZMSession::setSessionToken(ns::Secret token) {
  std::lock_guard lock(mutex_);
  sessionToken_ = std::move(token);
}
