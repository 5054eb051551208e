/*
 * Holds the installed request context in a mutex-guarded slot that a singleton reset empties.
 * current() returns that context or, while none is installed, one shared context built from
 * default-constructed Values: no user id, an empty country and the production API.
 */
#include "Classes/api/RequestContext.h"

#include <mutex>
#include <utility>

#include "platform/foundation/Singleton.h"

namespace zarn {
namespace {

struct Installed {
  std::mutex mutex;
  std::shared_ptr<const RequestContext> context;

  Installed() {
    ns::registerSingletonReset([this] {
      std::lock_guard lock(mutex);
      context.reset();
    });
  }
};

Installed& installed() {
  static Installed instance;
  return instance;
}

}  // namespace

std::shared_ptr<const RequestContext> RequestContext::current() {
  static const auto signedOut = std::make_shared<FixedRequestContext>(FixedRequestContext::Values{});
  auto& slot = installed();
  std::lock_guard lock(slot.mutex);
  return slot.context ? slot.context : signedOut;
}

void RequestContext::install(std::shared_ptr<const RequestContext> context) {
  auto& slot = installed();
  std::lock_guard lock(slot.mutex);
  slot.context = std::move(context);
}

// Returns the same object it installs, so the caller holds exactly what requests will read.
std::shared_ptr<const FixedRequestContext> FixedRequestContext::install(Values values) {
  auto context = std::make_shared<const FixedRequestContext>(std::move(values));
  RequestContext::install(context);
  return context;
}

}  // namespace zarn
