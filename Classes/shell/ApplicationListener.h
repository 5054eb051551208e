#pragma once
// An object that hears the application become active and resign active (the playlist store, the
// TV panel). Both callbacks are optional.

class ApplicationListener {
public:
  virtual ~ApplicationListener() = default;
  virtual void appDidBecomeActive() {}
  virtual void appWillResign() {}
};
