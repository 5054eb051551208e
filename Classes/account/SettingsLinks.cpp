/*
 * Builds the settings area's links from stored settings. The feedback mail and review links pass
 * through escapedForSystem, which keeps printable ASCII apart from a fixed set of characters. The
 * about page gets the mobile-app item through appendingQuery.
 */
#include "Classes/account/SettingsLinks.h"

#include <fmt/format.h>

#include "Classes/model/ImageSizing.h"
#include "platform/foundation/Settings.h"

namespace zarn {

namespace {

bool staysInSystemLink(unsigned char c) {
  // Controls, space, DEL and every byte of a multi-byte UTF-8 character fall outside 0x21–0x7e and
  // are escaped.
  if (c <= 0x20 || c >= 0x7f) return false;
  switch (c) {
    case '"':
    case '%':
    case '<':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
      return false;
    default:
      return true;
  }
}

}  // namespace

std::string withMobileAppItem(const std::string& link) {
  return appendingQuery(link, std::string(kMobileAppQueryItem));
}

std::string aboutPageUrl() { return withMobileAppItem(ns::Settings::string("aboutPageUrl")); }

std::string feedbackEmailAddress() { return ns::Settings::string("feedbackEmailAddress"); }

std::string feedbackMailUrl() {
  const std::string mailto = fmt::format("mailto:{}?subject=ZARN Feedback", feedbackEmailAddress());
  // The subject's space becomes %20 and the body stays empty; for example, address "x" gives
  // "mailto:x?subject=ZARN%20Feedback&body=".
  return escapedForSystem(fmt::format("{}{}", mailto, "&body="));
}

std::string reviewPageUrl() {
  const std::string link = fmt::format(
      "http://{}/WebObjects/MZStore.woa/wa/viewContentsUserReviews?id={}&pageNumber=0& sortOrdering=1&type=Purple+"
      "Software&mt=8",
      ns::Settings::string("storeReviewHost"), ns::Settings::string("storeApplicationId"));
  // Escaping turns the space before sortOrdering into "%20".
  return escapedForSystem(link);
}

std::string escapedForSystem(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (staysInSystemLink(c)) {
      escaped += ch;
    } else {
      // Each escaped byte becomes "%" and two uppercase hex digits, so a space gives "%20" and an
      // existing "%" gives "%25".
      escaped += fmt::format("%{:02X}", c);
    }
  }
  return escaped;
}

}  // namespace zarn
