/*
 * Finds Facebook's sign-in page among the links the application handed to the system, and builds
 * the person's answer to it. onShow() scans from the newest link down to the count that
 * closedPages() records. close() raises that count past the page, so that page and every earlier
 * link stop being on show. Both answers start from the page's "redirect_uri" query value.
 */
#include "platform/vendor/facebook/LoginPage.h"

#include <fmt/format.h>

#include "platform/foundation/Random.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/vendor/facebook/Session.h"

namespace facebook {

namespace {

// How long a token Facebook hands out lasts.
constexpr int kTokenLifetimeSeconds = 5183999;

// How many of the links handed to the system had been seen when the person last closed a page.
struct ClosedPages {
  // This count only grows: close() keeps the larger value, so closing an older page cannot bring a
  // later closed one back.
  std::size_t linksSeen = 0;
};

ClosedPages& closedPages() {
  static ns::SingletonHolder<ClosedPages> holder;
  return holder.get();
}

bool isAccountName(std::string_view account) {
  // Accepts 1 to 64 characters, each an ASCII letter, a digit or '-'.
  if (account.empty() || account.size() > 64) return false;
  for (const char c : account) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!allowed) return false;
  }
  return true;
}

std::string randomToken() {
  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string token = "EAA";
  // The result is 63 characters: the prefix followed by 60 characters drawn from the 62-character
  // alphabet.
  for (int i = 0; i < 60; ++i) token += kAlphabet[ns::random32() % kAlphabet.size()];
  return token;
}

}  // namespace

std::optional<LoginPage> LoginPage::onShow() {
  const auto& links = ui::Application::sharedApplication().openedURLs();
  const std::string prefix = std::string(Session::loginDialogAddress()) + "?";
  // Walks down from the newest link. For example, with 5 links and linksSeen 2, it checks indices
  // 4, 3 and 2 and returns the first that matches.
  for (std::size_t i = links.size(); i > closedPages().linksSeen; --i) {
    if (links[i - 1].starts_with(prefix)) return LoginPage(links[i - 1], i - 1);
  }
  return std::nullopt;
}

std::string LoginPage::redirectURI() const {
  const auto url = ns::URL::parse(address_);
  // An address that cannot be parsed, or one with no "redirect_uri", gives an empty string. The
  // answers then begin directly with their fragment or query.
  return url ? url->queryValue("redirect_uri").value_or("") : std::string();
}

std::optional<ns::Secret> LoginPage::approve(std::string_view account) const {
  // An empty account means no name is given. A named account that fails the check gets no link at
  // all.
  if (!account.empty() && !isAccountName(account)) return std::nullopt;
  const std::string token = account.empty() ? randomToken() : fmt::format("{}.{}", account, randomToken());
  return ns::Secret(fmt::format("{}#access_token={}&expires_in={}", redirectURI(), token, kTokenLifetimeSeconds));
}

std::string LoginPage::refuse() const { return redirectURI() + "?error=access_denied&error_reason=user_denied"; }

// index_ + 1 counts the page itself as seen.
void LoginPage::close() const { closedPages().linksSeen = std::max(closedPages().linksSeen, index_ + 1); }

}  // namespace facebook
