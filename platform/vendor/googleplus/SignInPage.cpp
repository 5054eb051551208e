/*
 * Finds the page on show among the links the application handed to ui::Application. A singleton
 * remembers how far the person has closed pages, so a closed page and every earlier link stay
 * hidden.
 */
#include "platform/vendor/googleplus/SignInPage.h"

#include <algorithm>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/vendor/googleplus/SignIn.h"

namespace googleplus {

namespace {

// How many of the links handed to the system had been seen when the person last closed a page.
struct ClosedSignInPages {
  std::size_t linksSeen = 0;
};

ClosedSignInPages& closedSignInPages() {
  static ns::SingletonHolder<ClosedSignInPages> holder;
  return holder.get();
}

}  // namespace

std::optional<SignInPage> SignInPage::onShow() {
  const auto& links = ui::Application::sharedApplication().openedURLs();
  const std::string prefix = std::string(SignIn::authorizationPageAddress()) + "?";
  // Scans from the newest link back to linksSeen. With links [page?a, other, page?b] and linksSeen
  // 0 it returns index 2; after that page closes, linksSeen is 3 and nothing is on show.
  for (std::size_t i = links.size(); i > closedSignInPages().linksSeen; --i) {
    if (links[i - 1].starts_with(prefix)) return SignInPage(links[i - 1], i - 1);
  }
  return std::nullopt;
}

std::string SignInPage::redirectURI() const {
  const auto url = ns::URL::parse(address_);
  return url ? url->queryValue("redirect_uri").value_or("") : std::string();
}

std::string SignInPage::approve() const { return redirectURI() + "?code=" + ns::uuidString(); }

std::string SignInPage::refuse() const { return redirectURI() + "?error=access_denied"; }

// max keeps the close of an older page from bringing later pages back.
void SignInPage::close() const { closedSignInPages().linksSeen = std::max(closedSignInPages().linksSeen, index_ + 1); }

}  // namespace googleplus
