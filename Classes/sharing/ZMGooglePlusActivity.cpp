/*
 * Implements the Google+ entry of the system share sheet: it keeps the items the sheet prepares
 * and, on perform, passes the second item's link, made absolute, to the share manager's Google+
 * sender.
 */
#include "Classes/sharing/ZMGooglePlusActivity.h"

#include "Classes/sharing/ShareActivities.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Image.h"

std::string ZMGooglePlusActivity::activityType() const { return std::string(zarn::kActivityTypeGooglePlus); }

std::shared_ptr<ui::Image> ZMGooglePlusActivity::activityImage() const {
  return ui::Image::imageNamed("gplus_clear.png");
}

void ZMGooglePlusActivity::performActivity() {
  // The second item is the link. A missing, non-string, empty or unparsable link makes the
  // activity do nothing.
  if (items_.size() < 2 || !items_[1].is_string()) return;
  const std::string link = items_[1].get<std::string>();
  if (link.empty()) return;
  const auto url = ns::URL::parse(link);
  if (!url) return;
  ZMSocialShareManager::defaultManager().shareViaGooglePlus(ns::Value{{"url", url->absoluteString()}}, nullptr,
                                                            nullptr);
}
