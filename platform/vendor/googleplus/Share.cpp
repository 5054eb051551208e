#include "platform/vendor/googleplus/Share.h"

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"

namespace googleplus {

void ShareDialog::open() { Share::sharedInstance().dialogOpened(urlToShare_); }

Share& Share::sharedInstance() {
  static ns::SingletonHolder<Share> holder;
  return holder.get();
}

void Share::dialogOpened(const std::string& url) {
  openDialogURL_ = url;
  ++dialogsOpened_;
}

void Share::finishSharingForTesting(bool shared) {
  if (!openDialogURL_) return;
  openDialogURL_.reset();
  ns::dispatchMain(ns::bindWeak(delegate_, &ShareDelegate::finishedSharing, shared));
}

}  // namespace googleplus
