#pragma once
// The one gate through which the application hands a link to the system (the platform's openURL).
//
// A link's scheme decides its road:
// - http, https, mailto, tel, sms, itms and itms-apps go to the system;
// - the application's own schemes ("zarn", "zarnhd") and the return links of the Facebook and
//   Google+ sign-ins ("fb" followed by the application id, the bundle identifier) stay inside the
//   application: they go to the in-app handler, never to the system;
// - anything else (file, data, javascript, itms-services, other applications' schemes, text that is
//   not a URL) is dropped with a log line.
// Main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace zarn {

enum class UrlRoute { System, InApp, Dropped };

class UrlOpener {
public:
  static UrlOpener& sharedOpener();

  // The road a link takes (the scheme table above).
  static UrlRoute routeFor(std::string_view url);

  // Sends the link down its road; answers whether it was opened (by the system or the in-app
  // handler). A dropped link, or an in-app link while no handler is installed, answers false.
  bool openURL(const std::string& url);

  // The application's router for its own links (the application delegate installs it).
  using InAppHandler = std::function<bool(const std::string& url)>;
  void setInAppHandler(InAppHandler handler) { inAppHandler_ = std::move(handler); }

private:
  InAppHandler inAppHandler_;
};

}  // namespace zarn
