#pragma once
// Facebook's sign-in page, as the person sees it once the application has left for it (an open of
// the session that may show the sign-in interface hands the page's address to the system, see
// Session.h). Nothing reaches Facebook: the person's answer is the return link Facebook would open
// the application with, built from the page's own "redirect_uri":
// - approved: "<redirect_uri>#access_token=<fresh token>&expires_in=5183999" (sixty days); a token
//   made for a named account carries that name first ("<account>.<random>"), so that the stand-in
//   of Facebook's Graph (zarn-service) answers that account's profile;
// - refused (Cancel on the page): "<redirect_uri>?error=access_denied&error_reason=user_denied".
// A page is answered once; the person may also leave it unanswered and come back to the
// application. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Secret.h"

namespace facebook {

class LoginPage {
public:
  // The sign-in page the application left for last, while the person has not answered or left it.
  static std::optional<LoginPage> onShow();

  const std::string& address() const { return address_; }
  // The return link of an approval, as `account` when one is named (letters, digits and '-' only;
  // nothing otherwise). The token inside is secret: never print the link.
  std::optional<ns::Secret> approve(std::string_view account = {}) const;
  // The return link of a refusal.
  std::string refuse() const;
  // The person is done with the page (answered or left it): it is no longer on show.
  void close() const;

private:
  LoginPage(std::string address, std::size_t index) : address_(std::move(address)), index_(index) {}
  std::string redirectURI() const;

  std::string address_;
  std::size_t index_ = 0;  // among the links the application handed to the system
};

}  // namespace facebook
