#include "platform/vendor/facebook/LegacyFacade.h"
#include "platform/foundation/Clock.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/URL.h"

namespace facebook {

void LegacyFacade::dialog(std::string action, ns::Value params, std::weak_ptr<DialogDelegate> delegate) {
  if (openDialog_) leaveDialogForTesting();
  openDialog_ = OpenDialog{std::move(action), std::move(params)};
  dialogDelegate_ = std::move(delegate);
}

void LegacyFacade::completeDialogForTesting(const std::string& url) {
  if (!openDialog_) return;
  openDialog_.reset();
  if (const auto delegate = dialogDelegate_.lock()) delegate->dialogCompleteWithUrl(url);
}

void LegacyFacade::leaveDialogForTesting() {
  if (!openDialog_) return;
  openDialog_.reset();
  if (const auto delegate = dialogDelegate_.lock()) delegate->dialogDidNotComplete();
}

bool LegacyFacade::isSessionValid() const {
  return !accessToken_.empty() && expirationDate_ && *expirationDate_ > ns::Clock::current().now();
}

bool LegacyFacade::handleOpenURL(const std::string& url) const {
  const auto parsed = ns::URL::parse(url);
  if (!parsed || appId_.empty()) return false;
  const std::string prefix = "fb" + appId_;
  const std::string& scheme = parsed->scheme();
  if (!scheme.starts_with(prefix)) return false;
  return std::all_of(scheme.begin() + static_cast<std::ptrdiff_t>(prefix.size()), scheme.end(),
                     [](unsigned char c) { return std::isalpha(c) != 0; });
}

}  // namespace facebook
