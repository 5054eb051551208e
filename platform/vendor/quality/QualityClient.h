#pragma once
// The video-quality analytics client, as far as the application sets it up: one initialisation per
// process with the customer key. This stand-in measures nothing and sends nothing; it keeps how
// often it was initialised (the key is a Secret and is never written out). Any thread.

#include <mutex>

#include "platform/foundation/Secret.h"

namespace quality {

class Client {
public:
  static Client& sharedInstance();

  void initialize(const ns::Secret& customerKey);

  int initializations() const;
  ns::Secret customerKey() const;

private:
  mutable std::mutex mutex_;
  int initializations_ = 0;
  ns::Secret customerKey_;
};

}  // namespace quality
