#pragma once
// Notifications the shell posts and observes between screens (posted and delivered on the main
// thread, with no sender unless stated).

#include <string_view>

// The left menu started to open / the content started to slide back over it. Screens on show block
// their own touches between the two.
inline constexpr std::string_view kLeftMenuExpendedNotification = "kLeftMenuExpendedNotification";
inline constexpr std::string_view kLeftMenuClosedNotification = "kLeftMenuClosedNotification";
// A screen's home control asks the menu container to open or close the menu.
inline constexpr std::string_view kHomeNavigationButtonPressedNotification =
    "ZarnBaseViewController_HomeNavigationButtonPressed_Notification_Sending_Object_nil";
// Put the menu container's pan back on the content / take it off.
inline constexpr std::string_view kEnableMasterNavPanGestureNotification = "kEnableMasterNavPanGestureNotification";
inline constexpr std::string_view kDisableMasterNavPanGestureNotification = "kDisableMasterNavPanGestureNotification";
// The country is known and the TV channel may be offered (after authentication).
inline constexpr std::string_view kZarnTVBecomeLegitNotification = "kZarnTVBecomeLegitNotification";
// A sheet, prompt or dialog opened over a paused video has closed: the player may resume.
inline constexpr std::string_view kMovieShouldResumeNotification = "kMovieShouldResumeNotification";
// A share menu asks the playing video to pause (no object; nothing observes it).
inline constexpr std::string_view kMovieShouldPauseNotification = "kMovieShouldPauseNotification";
// A Facebook share went out (object: the text "facebook"; nothing observes it).
inline constexpr std::string_view kRerorovaraVideoSharedNotification = "kRerorovaraVideoSharedNotification";
