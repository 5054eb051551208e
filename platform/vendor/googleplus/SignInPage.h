#pragma once
// Google's authorisation page, as the person sees it once the application has left for it (the
// interactive sign-in hands the page's address to the system, see SignIn.h). Nothing reaches
// Google: the person's answer is the return link Google would open the application with, built
// from the page's own "redirect_uri":
// - approved: "<redirect_uri>?code=<fresh code>";
// - refused: "<redirect_uri>?error=access_denied".
// A page is answered once; the person may also leave it unanswered and come back to the
// application. Main thread only.

#include <cstddef>
#include <optional>
#include <string>

namespace googleplus {

class SignInPage {
public:
  // The authorisation page the application left for last, while the person has not answered or
  // left it.
  static std::optional<SignInPage> onShow();

  const std::string& address() const { return address_; }
  // The return links of an approval and of a refusal.
  std::string approve() const;
  std::string refuse() const;
  // The person is done with the page (answered or left it): it is no longer on show.
  void close() const;

private:
  SignInPage(std::string address, std::size_t index) : address_(std::move(address)), index_(index) {}
  std::string redirectURI() const;

  std::string address_;
  std::size_t index_ = 0;  // among the links the application handed to the system
};

}  // namespace googleplus
