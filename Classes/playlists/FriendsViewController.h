#pragma once
// The Facebook friends who use the service (menu entry 7). Not built yet: this stand-in says so on screen and in the
// log.

#include <memory>
#include <string_view>

#include "Classes/shell/NotBuiltYet.h"

class FriendsViewController : public zarn::NotBuiltYetViewController {
public:
  FriendsViewController();
  static std::shared_ptr<FriendsViewController> create() { return std::make_shared<FriendsViewController>(); }
};

// Posted by the friends screen when the number of friends on the service changes; the userInfo is
// the count (a number).
inline constexpr std::string_view kZarnFriendsCountHasChangedNotification =
    "k_Notification_ZarnFriendsViewController_ZarnFriendsCountHasChanged_Sending_Object_ZarnFriendsNSNumberCount";
