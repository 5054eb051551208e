#pragma once
// The system's mail, text-message, tweet and Facebook composers: sheets a person fills in and
// ends. Nothing is sent anywhere. Whether the device can send mail, text messages or tweets (it
// holds a mail account, can send texts, holds a Twitter account), and whether the tweet composer
// exists at all (system 5 and later), are the device's answers; tests and the device shell set the
// first three (all yes until they do). The Facebook composer is the system's from system 6 on, for
// a device that holds a Facebook account (device accounts, platform/system). Main thread only.
//
// What a person sees, once the sheet's view loads:
// - mail: a bar with "Cancel", the subject as title ("New Message" while it has none) and "Send";
//   the fields "To:", "Subject:" and the body (named "To", "Subject", "Body"). "Send" is enabled
//   while "To" holds recipients and each is a mail address (compose::isMailAddress). "Cancel" on a mail that holds
//   anything offers a sheet of "Delete Draft" (cancelled), "Save Draft" (saved) and "Cancel" (back to the mail).
// - text message: "Cancel", "New Message", "Send"; the fields "To:" and the message ("To",
//   "Text Message"). "Send" is enabled once "To" holds a recipient; a message sent while the
//   device has no network fails (see below).
// - tweet: "Cancel", "Twitter", "Post"; the tweet's text ("Tweet") and the attached link, and in
//   the text's corner the characters still free (kMaximumLength less the text's length in UTF-16
//   units, the platform's count; below 0 once the text is too long), which "Post" is dimmed for.
// - Facebook: "Cancel", "Facebook", "Post"; the attached link and the post's text ("Facebook Post").
// The fields are edited as any field is (touched, typed into); what the composer answers
// (subject(), messageBody(), ...) is what the fields hold.
//
// Sending needs the device's network (ns::DeviceNetwork): mail waits in the outbox and goes out
// later, so a mail is sent whatever the network. Without one the others tell the person in an
// alert over the composer, as the system does, and then: the message composer ends Failed once
// the person presses the alert's "OK"; the tweet and Facebook composers stay up with the text as
// written, for the person to post again or cancel. The alert belongs to its composer: when the
// composer is dismissed or covered (a link's player over it), the alert goes with it.
//
// The mail and message composers tell their delegate how they ended and leave their dismissal to
// it; the tweet composer calls its completion handler, whose owner dismisses it; the Facebook
// composer dismisses itself, then calls its handler. Each ends once.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/URL.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"

namespace ui {

class Image;
class Label;
class MailComposeViewController;
class MessageComposeViewController;
class TextField;

enum class MailComposeResult { Cancelled, Saved, Sent, Failed };
enum class MessageComposeResult { Cancelled, Sent, Failed };
enum class TweetComposeResult { Cancelled, Done };
enum class FacebookComposeResult { Cancelled, Done };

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

class MailComposeViewController : public ViewController, public ActionSheetDelegate {
public:
  static constexpr const char* kSendTitle = "Send";
  static constexpr const char* kDeleteDraftTitle = "Delete Draft";
  static constexpr const char* kSaveDraftTitle = "Save Draft";

  static bool canSendMail();
  static void setCanSendMailForTesting(bool canSend);

  std::string subject() const;
  void setSubject(std::string subject);
  std::string messageBody() const;
  bool isBodyHTML() const { return bodyIsHTML_; }
  void setMessageBody(std::string body, bool isHTML);
  void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  std::vector<std::string> toRecipients() const;
  void setToRecipients(std::vector<std::string> recipients);
  // The style of the composer's own navigation bar.
  BarStyle navigationBarStyle() const { return navigationBarStyle_; }
  void setNavigationBarStyle(BarStyle style);

  void viewDidLoad() override;
  void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) override;

private:
  void cancelPressed();
  void sendPressed();
  void fieldsChanged();
  void finish(MailComposeResult result);
  void tellDelegate(MailComposeResult result);

  std::string subject_;
  std::string body_;
  bool bodyIsHTML_ = false;
  std::vector<std::string> toRecipients_;
  BarStyle navigationBarStyle_ = BarStyle::Default;
  std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
  std::shared_ptr<NavigationBar> bar_;
  std::shared_ptr<BarButtonItem> send_;
  std::shared_ptr<TextField> to_, subjectField_, bodyField_;
  ns::OnceCallback<void(MailComposeResult)> ending_{[this](MailComposeResult result) { tellDelegate(result); }};
};

class MessageComposeViewController : public ViewController, public AlertViewDelegate {
public:
  static constexpr const char* kSendTitle = "Send";

  static bool canSendText();
  static void setCanSendTextForTesting(bool canSend);

  std::string body() const;
  void setBody(std::string body);
  std::vector<std::string> recipients() const;
  void setRecipients(std::vector<std::string> recipients);
  void setMessageComposeDelegate(std::weak_ptr<MessageComposeViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  void viewDidLoad() override;
  // The person read why the message could not be sent: it ends failed.
  void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) override;

private:
  void cancelPressed();
  void sendPressed();
  void fieldsChanged();
  void finish(MessageComposeResult result);
  void tellDelegate(MessageComposeResult result);

  std::string body_;
  std::vector<std::string> recipients_;
  std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
  std::shared_ptr<BarButtonItem> send_;
  std::shared_ptr<TextField> to_, bodyField_;
  ns::OnceCallback<void(MessageComposeResult)> ending_{[this](MessageComposeResult result) { tellDelegate(result); }};
};

class TweetComposeViewController : public ViewController {
public:
  using CompletionHandler = ns::OnceCallback<void(TweetComposeResult result)>;
  static constexpr const char* kPostTitle = "Post";
  static constexpr const char* kCannotSendTitle = "Cannot Send Tweet";
  // The most characters a tweet holds.
  static constexpr std::size_t kMaximumLength = 140;

  // The composer exists from system 5 on.
  static bool isAvailable();
  // The device holds a Twitter account.
  static bool canSendTweet();
  static void setCanSendTweetForTesting(bool canSend);

  bool setInitialText(std::string text);
  std::string initialText() const;
  bool addURL(const ns::URL& url);
  const std::vector<ns::URL>& urls() const { return urls_; }
  void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }

  void viewDidLoad() override;

private:
  void cancelPressed();
  void postPressed();
  void textChanged();
  void finish(TweetComposeResult result);

  std::string text_;
  std::vector<ns::URL> urls_;
  CompletionHandler completion_;
  std::shared_ptr<TextField> textField_;
  std::shared_ptr<Label> link_, charactersLeft_;
  std::shared_ptr<BarButtonItem> post_;
};

class FacebookComposeViewController : public ViewController {
public:
  using CompletionHandler = ns::OnceCallback<void(FacebookComposeResult result)>;
  static constexpr const char* kPostTitle = "Post";
  static constexpr const char* kCannotPostTitle = "Cannot Post to Facebook";

  // The system offers the composer: system 6 and later, with a Facebook account on the device.
  static bool isAvailable();

  const std::string& initialText() const { return initialText_; }
  void setInitialText(std::string text) { initialText_ = std::move(text); }
  // The text as the person left it.
  std::string text() const;
  const std::shared_ptr<Image>& image() const { return image_; }
  void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
  const std::optional<ns::URL>& url() const { return url_; }
  void setURL(std::optional<ns::URL> url) { url_ = std::move(url); }
  void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }

  void viewDidLoad() override;

private:
  void postPressed();
  void cancelPressed();
  void finish(FacebookComposeResult result);

  std::shared_ptr<TextField> textField_;
  std::string initialText_;
  std::shared_ptr<Image> image_;
  std::optional<ns::URL> url_;
  CompletionHandler completion_;
};

}  // namespace ui
