/*
 * Makes request contexts, each holding this manager; the manager must already be owned by a
 * shared_ptr.
 */
#include "platform/vendor/ads/AdManager.h"

#include "platform/vendor/ads/AdContext.h"

namespace ads {

std::shared_ptr<Context> AdManager::newContext() { return std::make_shared<Context>(shared_from_this()); }

}  // namespace ads
