#pragma once
// The system's mail, text-message and tweet composers. Nothing is sent: a composer records the
// fields the application filled in, and tests end it as the person would (sent, cancelled, ...).
// Whether the device can send mail, text messages or tweets, and whether the tweet composer exists
// at all (system 5 and later), are the device's answers; tests set the first three (all yes until
// they do). Main thread only.
//
// The mail and message composers tell their delegate how they ended and leave their dismissal to
// it; the tweet composer calls its completion handler, whose owner dismisses it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"

namespace ui {

class MailComposeViewController;
class MessageComposeViewController;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };
enum class MessageComposeResult { Cancelled, Sent, Failed };
enum class TweetComposeResult { Cancelled, Done };

class MailComposeViewControllerDelegate {
public:
  virtual ~MailComposeViewControllerDelegate() = default;
  virtual void mailComposeControllerDidFinish(MailComposeViewController& controller, MailComposeResult result,
                                              const std::optional<std::string>& error) = 0;
};

class MessageComposeViewControllerDelegate {
public:
  virtual ~MessageComposeViewControllerDelegate() = default;
  virtual void messageComposeViewControllerDidFinish(MessageComposeViewController& controller,
                                                     MessageComposeResult result) = 0;
};

class MailComposeViewController : public ViewController {
public:
  static bool canSendMail();
  static void setCanSendMailForTesting(bool canSend);

  const std::string& subject() const { return subject_; }
  void setSubject(std::string subject) { subject_ = std::move(subject); }
  const std::string& messageBody() const { return body_; }
  bool isBodyHTML() const { return bodyIsHTML_; }
  void setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    bodyIsHTML_ = isHTML;
  }
  void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const std::vector<std::string>& toRecipients() const { return toRecipients_; }
  void setToRecipients(std::vector<std::string> recipients) { toRecipients_ = std::move(recipients); }
  // The style of the composer's own navigation bar.
  BarStyle navigationBarStyle() const { return navigationBarStyle_; }
  void setNavigationBarStyle(BarStyle style) { navigationBarStyle_ = style; }

  // Tests: the person ends the composer so.
  void finishForTesting(MailComposeResult result);

private:
  std::string subject_;
  std::string body_;
  bool bodyIsHTML_ = false;
  std::vector<std::string> toRecipients_;
  BarStyle navigationBarStyle_ = BarStyle::Default;
  std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
};

class MessageComposeViewController : public ViewController {
public:
  static bool canSendText();
  static void setCanSendTextForTesting(bool canSend);

  const std::string& body() const { return body_; }
  void setBody(std::string body) { body_ = std::move(body); }
  void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  void finishForTesting(MessageComposeResult result);

private:
  std::string body_;
  std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
};

class TweetComposeViewController : public ViewController {
public:
  using CompletionHandler = std::function<void(TweetComposeResult result)>;

  // The composer exists from system 5 on.
  static bool isAvailable();
  // The device holds a Twitter account.
  static bool canSendTweet();
  static void setCanSendTweetForTesting(bool canSend);

  bool setInitialText(std::string text);
  const std::string& initialText() const { return text_; }
  bool addURL(const ns::URL& url);
  const std::vector<ns::URL>& urls() const { return urls_; }
  void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }

  // Tests: the person tweets (Done) or cancels; the handler runs once.
  void finishForTesting(TweetComposeResult result);

private:
  std::string text_;
  std::vector<ns::URL> urls_;
  CompletionHandler completion_;
};

}  // namespace ui
