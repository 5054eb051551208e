/*
 * Keeps, under one mutex, how often the process-wide client was initialised and the last customer
 * key given; each initialize adds one and replaces the key.
 */
#include "platform/vendor/quality/QualityClient.h"

#include "platform/foundation/Singleton.h"

namespace quality {

Client& Client::sharedInstance() {
  static ns::SingletonHolder<Client> holder;
  return holder.get();
}

void Client::initialize(const ns::Secret& customerKey) {
  std::lock_guard lock(mutex_);
  ++initializations_;
  customerKey_ = customerKey;
}

int Client::initializations() const {
  std::lock_guard lock(mutex_);
  return initializations_;
}

ns::Secret Client::customerKey() const {
  std::lock_guard lock(mutex_);
  return customerKey_;
}

}  // namespace quality
