#pragma once
// The five services a video, a playlist or the TV channel is shared to: their activity types (what
// the pickers hand back), titles and icons.

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace ui {
class Image;
}

namespace zarn {

inline constexpr std::string_view kActivityTypeFacebook = "UIActivityTypeFallbackPostToFacebook";
inline constexpr std::string_view kActivityTypeTwitter = "UIActivityTypeFallbackPostToTwitter";
inline constexpr std::string_view kActivityTypeMail = "UIActivityTypeFallbackEmail";
inline constexpr std::string_view kActivityTypeMessages = "UIActivityTypeFallbackSMS";
inline constexpr std::string_view kActivityTypeGooglePlus = "UIActivityTypePostToGooglePlus";

// In the order the icon sheet lists them.
inline constexpr std::array<std::string_view, 5> kShareActivityTypes{
    kActivityTypeFacebook, kActivityTypeTwitter, kActivityTypeMail, kActivityTypeMessages, kActivityTypeGooglePlus};

bool isShareActivityType(std::string_view activityType);
// "Facebook", "Twitter", "Mail", "Message", "Google Plus"; "Unknown" for any other type.
std::string titleForActivity(std::string_view activityType);
// The icon's bundle name; empty for a type outside the five.
std::string imageNameForActivity(std::string_view activityType);
// The icon; null for a type outside the five.
std::shared_ptr<ui::Image> imageForActivity(std::string_view activityType);

}  // namespace zarn
