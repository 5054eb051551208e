/*
 * A process-wide reporter. It stores the identifier under mutex_ and hands breadcrumbs to a
 * CallRecord, which keeps their order.
 */
#include "platform/vendor/crash/CrashReporter.h"

#include <utility>

#include "platform/foundation/Singleton.h"

namespace crash {

Reporter& Reporter::shared() {
  static ns::SingletonHolder<Reporter> holder;
  return holder.get();
}

void Reporter::enableWithAppIdentifier(std::string appIdentifier) {
  std::lock_guard lock(mutex_);
  // A later call replaces the identifier given earlier.
  appIdentifier_ = std::move(appIdentifier);
}

std::optional<std::string> Reporter::appIdentifier() const {
  std::lock_guard lock(mutex_);
  return appIdentifier_;
}

void Reporter::leaveBreadcrumb(std::string text) { breadcrumbs_.add(std::move(text)); }

std::vector<std::string> Reporter::breadcrumbs() const { return breadcrumbs_.entries(); }

}  // namespace crash
