#pragma once
// The addresses the settings area builds, from the settings that hold the hosts and identifiers:
// the about page, the store's review page, the feedback mail and the item the maker's pages read
// to know they are shown inside the application. Plain functions of the settings, no interface.

#include <string>
#include <string_view>

namespace zarn {

// The query item the maker's pages read.
inline constexpr std::string_view kMobileAppQueryItem = "MOBILE_APP=iOS";

// `link` with the mobile-application item: after "?", or after "&" when the link already has a
// query.
std::string withMobileAppItem(const std::string& link);

// The about page (setting "aboutPageUrl") with the mobile-application item.
std::string aboutPageUrl();

// The feedback address (setting "feedbackEmailAddress").
std::string feedbackEmailAddress();

// The mail link the system opens when no composer can send: the feedback address with the subject
// "ZARN Feedback" and an empty body, escaped for the system.
std::string feedbackMailUrl();

// The store's page of the application's reviews on the host "storeReviewHost" for the application
// "storeApplicationId", escaped for the system. The space before "sortOrdering" is the page's
// long-standing form, kept as the store has always received it ("%20sortOrdering").
std::string reviewPageUrl();

// `text` percent-escaped as UTF-8 the way the system escapes a whole link: characters that cannot
// stand in a URL (space, quotes, "<", ">", "\", "^", "`", "{", "|", "}", "%", controls and
// everything beyond ASCII) are escaped; the URL's own delimiters (":", "/", "?", "&", "=", "+",
// "#", "@", ...) stay.
std::string escapedForSystem(std::string_view text);

}  // namespace zarn
