/*
 * Hands out the one process-wide image cache, made when first asked for.
 */
#include "Classes/session/ZMFacebookImageCache.h"

#include "platform/foundation/Singleton.h"

ZMFacebookImageCache& ZMFacebookImageCache::sharedInstance() {
  static ns::SingletonHolder<ZMFacebookImageCache> holder;
  return holder.get();
}
