#include "platform/ui/Composers.h"

#include <cstdlib>

#include "platform/foundation/Singleton.h"
#include "platform/ui/Device.h"

namespace ui {

namespace {

ns::ProcessHook<bool>& canSendMailAnswer() {
  static ns::ProcessHook<bool> hook(true);
  return hook;
}
ns::ProcessHook<bool>& canSendTextAnswer() {
  static ns::ProcessHook<bool> hook(true);
  return hook;
}
ns::ProcessHook<bool>& canSendTweetAnswer() {
  static ns::ProcessHook<bool> hook(true);
  return hook;
}

}  // namespace

bool MailComposeViewController::canSendMail() { return canSendMailAnswer().get(); }
void MailComposeViewController::setCanSendMailForTesting(bool canSend) { canSendMailAnswer().set(canSend); }

void MailComposeViewController::finishForTesting(MailComposeResult result) {
  std::optional<std::string> error;
  if (result == MailComposeResult::Failed) error = "The message could not be sent.";
  if (const auto delegate = delegate_.lock()) delegate->mailComposeControllerDidFinish(*this, result, error);
}

bool MessageComposeViewController::canSendText() { return canSendTextAnswer().get(); }
void MessageComposeViewController::setCanSendTextForTesting(bool canSend) { canSendTextAnswer().set(canSend); }

void MessageComposeViewController::finishForTesting(MessageComposeResult result) {
  if (const auto delegate = delegate_.lock()) delegate->messageComposeViewControllerDidFinish(*this, result);
}

bool TweetComposeViewController::isAvailable() {
  return std::strtod(Device::currentDevice().systemVersion().c_str(), nullptr) >= 5.0;
}
bool TweetComposeViewController::canSendTweet() { return isAvailable() && canSendTweetAnswer().get(); }
void TweetComposeViewController::setCanSendTweetForTesting(bool canSend) { canSendTweetAnswer().set(canSend); }

bool TweetComposeViewController::setInitialText(std::string text) {
  text_ = std::move(text);
  return true;
}

bool TweetComposeViewController::addURL(const ns::URL& url) {
  urls_.push_back(url);
  return true;
}

void TweetComposeViewController::finishForTesting(TweetComposeResult result) {
  auto completion = std::move(completion_);
  completion_ = nullptr;
  if (completion) completion(result);
}

}  // namespace ui
