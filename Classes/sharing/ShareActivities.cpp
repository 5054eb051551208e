/*
 * Maps the five share activity types to a display title and an icon name through one constant
 * table searched in order. Each lookup returns a pointer into that static table or null, and the
 * public functions turn null into "Unknown", an empty name or a null image.
 */
#include "Classes/sharing/ShareActivities.h"

#include <algorithm>

#include "platform/ui/Image.h"

namespace zarn {

namespace {

struct ActivityLook {
  std::string_view type;
  std::string_view title;
  std::string_view image;
};

// The rows follow the order of kShareActivityTypes; a type added there needs a row here, or its
// lookups fall back.
constexpr std::array<ActivityLook, 5> kLooks{{
    {kActivityTypeFacebook, "Facebook", "facebook_icon.png"},
    {kActivityTypeTwitter, "Twitter", "twitter_icon.png"},
    {kActivityTypeMail, "Mail", "mail_icon.png"},
    {kActivityTypeMessages, "Message", "message_icon.png"},
    {kActivityTypeGooglePlus, "Google Plus", "google_plus.png"},
}};

const ActivityLook* lookFor(std::string_view activityType) {
  const auto found =
      std::find_if(kLooks.begin(), kLooks.end(), [&](const ActivityLook& look) { return look.type == activityType; });
  return found == kLooks.end() ? nullptr : &*found;
}

}  // namespace

bool isShareActivityType(std::string_view activityType) { return lookFor(activityType) != nullptr; }

std::string titleForActivity(std::string_view activityType) {
  const auto* look = lookFor(activityType);
  return std::string(look ? look->title : "Unknown");
}

std::string imageNameForActivity(std::string_view activityType) {
  const auto* look = lookFor(activityType);
  return look ? std::string(look->image) : std::string();
}

std::shared_ptr<ui::Image> imageForActivity(std::string_view activityType) {
  const std::string name = imageNameForActivity(activityType);
  // Unknown types return null without asking the image loader.
  return name.empty() ? nullptr : ui::Image::imageNamed(name);
}

}  // namespace zarn
