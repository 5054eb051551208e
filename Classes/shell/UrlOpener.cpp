/*
 * Sorts a link by its scheme into system, in-app or dropped, and openURL acts on that route.
 * Schemes are matched exactly against two fixed tables and two sign-in return patterns. The shared
 * opener holds the in-app handler the application installs, and without a handler in-app links are
 * refused.
 */
#include "Classes/shell/UrlOpener.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"

namespace zarn {

namespace {

constexpr std::array<std::string_view, 7> kSystemSchemes = {"http", "https", "mailto",   "tel",
                                                            "sms",  "itms",  "itms-apps"};
constexpr std::array<std::string_view, 2> kOwnSchemes = {"zarn", "zarnhd"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view value) {
  // Plain string equality, so it is case-sensitive; schemeOf lower-cases first, so "HTTPS" still
  // matches "https".
  return std::find(list.begin(), list.end(), value) != list.end();
}

// The lower-cased scheme of a valid absolute URL; nothing for anything else.
std::optional<std::string> schemeOf(std::string_view url) {
  const auto parsed = ns::URL::parse(url);
  if (!parsed || !parsed->hasScheme()) return std::nullopt;
  return parsed->scheme();
}

// The Facebook sign-in returns through "fb<application id>[suffix]".
bool isFacebookReturnScheme(std::string_view scheme) {
  // Only the third character is checked: "fb123" and "fb1x" match, while "fb" and "fbapp" do not.
  return scheme.size() > 2 && scheme.substr(0, 2) == "fb" && std::isdigit(static_cast<unsigned char>(scheme[2]));
}

// The Google+ sign-in returns through the bundle identifier used as a scheme.
bool isGooglePlusReturnScheme(std::string_view scheme) {
  const std::string identifier = ns::asciiLowercased(ns::Bundle::mainBundle().bundleIdentifier());
  // The identifier is lower-cased to meet the lower-cased scheme; an empty identifier never
  // matches.
  return !identifier.empty() && scheme == identifier;
}

}  // namespace

UrlOpener& UrlOpener::sharedOpener() {
  static ns::SingletonHolder<UrlOpener> holder;
  return holder.get();
}

UrlRoute UrlOpener::routeFor(std::string_view url) {
  const auto scheme = schemeOf(url);
  if (!scheme) return UrlRoute::Dropped;
  // The system table is checked first, so a scheme listed in both tables would go to the system;
  // as written the tables share none.
  if (contains(kSystemSchemes, *scheme)) return UrlRoute::System;
  if (contains(kOwnSchemes, *scheme) || isFacebookReturnScheme(*scheme) || isGooglePlusReturnScheme(*scheme)) {
    return UrlRoute::InApp;
  }
  return UrlRoute::Dropped;
}

bool UrlOpener::openURL(const std::string& url) {
  NS_ASSERT_MAIN_THREAD();
  switch (routeFor(url)) {
    case UrlRoute::System:
      return ui::Application::sharedApplication().openURL(url);
    case UrlRoute::InApp:
      // The handler's own answer becomes the result.
      if (inAppHandler_) return inAppHandler_(url);
      ns::log(ns::LogLevel::Warning, "***UrlOpener: an application link arrived before its router; not opened");
      return false;
    case UrlRoute::Dropped:
      break;
  }
  // The link itself may carry tokens: only its scheme goes to the log.
  const auto scheme = schemeOf(url);
  // The URL is parsed again only for this log line; a link that does not parse is logged as "no
  // valid URL".
  ns::logf(ns::LogLevel::Warning, "***UrlOpener: dropped a link with {}",
           scheme ? "the scheme \"" + *scheme + "\"" : std::string("no valid URL"));
  return false;
}

}  // namespace zarn
