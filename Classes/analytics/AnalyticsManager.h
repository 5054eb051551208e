#pragma once
// The one analytics facade through which every part of the application reports what the user is
// and does. Every report is fire and forget: it returns nothing and reports no failure.
//
// So far this holds only the reports the session and the video model make; they are accepted and not yet passed on
// to any measurement client (the analytics subsystem builds the facade whole).

#include <optional>
#include <string>

class AnalyticsManager {
public:
  static AnalyticsManager& defaultManager();

  // The signed-in state for audience measurement (its "user_status" label: "logged_in" or
  // "logged_out"). The session sends true after every stored session and never sends false.
  void logUserIsLoggedIn(bool loggedIn);
  // The user id for audience measurement (its "user_id" label when an id is given). Sent by the
  // session right after logUserIsLoggedIn.
  void logUserID(const std::optional<std::string>& userID);
  // A video could not be played because its renditions request gave no result: the usage event
  // "playback_error" with its ISRC, the stored country code and the ISRC again as "action".
  void playbackError(const std::string& isrc);
};
