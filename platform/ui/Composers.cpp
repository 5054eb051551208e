/*
 * Implements the four composers on the compose helpers. Each composer keeps its values in plain
 * members until viewDidLoad builds fields from them. After that, getters read the fields and
 * setters write both the member and the field. Bar buttons and field edits reach the composer
 * through weak bindings, so it needs a shared owner before its view loads. Every ending goes
 * through finish, which runs a one-shot callback. Mail and message ending_ calls tellDelegate, the
 * tweet runs its completion, and Facebook dismisses itself first through closeThen. The can-send
 * answers live in process-wide hooks that start true.
 */
#include "platform/ui/Composers.h"

#include <algorithm>
#include <cstdlib>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Singleton.h"
#include "platform/system/AccountStore.h"
#include "platform/ui/ComposeForm.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"

namespace ui {

namespace {

// A function-local static, built on first use; the ForTesting setters change it for the whole
// process.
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

// The mail bar's title while the subject is empty, and the message bar's fixed title.
constexpr const char* kNewMessageTitle = "New Message";

// A bar item whose press reaches the composer while it lives.
template <class Composer>
std::shared_ptr<BarButtonItem> itemFor(Composer* composer, std::shared_ptr<BarButtonItem> item,
                                       void (Composer::*press)()) {
  // The composer is the target, and the action is bound weakly to it; weakFrom requires the
  // composer to already be shared-owned.
  item->setTarget(composer);
  item->setAction(ns::bindWeak(ns::weakFrom(composer), press));
  return item;
}

// Made with no target or action; itemFor fills both in.
std::shared_ptr<BarButtonItem> cancelItem() {
  return BarButtonItem::withSystemItem(BarButtonSystemItem::Cancel, nullptr, nullptr);
}

std::shared_ptr<BarButtonItem> doneItem(const char* title) {
  return BarButtonItem::withTitle(title, BarButtonItemStyle::Done, nullptr, nullptr);
}

// Calls `changed` on the composer at every edit of `field`.
template <class Composer>
void followEdits(Composer* composer, TextField& field, void (Composer::*changed)()) {
  field.addTarget(composer, ns::bindWeak(ns::weakFrom(composer), changed), ControlEventEditingChanged);
}

// Before viewDidLoad there is no field and the kept value answers. After it, the field's current
// text answers, so typed edits show up in the getters.
std::string textOr(const std::shared_ptr<TextField>& field, const std::string& kept) {
  return field ? field->text() : kept;
}

}  // namespace

// --- Mail ----------------------------------------------------------------------------------------

bool MailComposeViewController::canSendMail() { return canSendMailAnswer().get(); }
void MailComposeViewController::setCanSendMailForTesting(bool canSend) { canSendMailAnswer().set(canSend); }

std::string MailComposeViewController::subject() const { return textOr(subjectField_, subject_); }

// Writes the field when it exists. fieldsChanged updates the title, and does nothing until the bar
// exists.
void MailComposeViewController::setSubject(std::string subject) {
  subject_ = std::move(subject);
  if (subjectField_) subjectField_->setText(subject_);
  fieldsChanged();
}

std::string MailComposeViewController::messageBody() const { return textOr(bodyField_, body_); }

// isHTML is only stored; the field shows the body's text as given. The body affects neither the
// title nor "Send", so no refresh is needed.
void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
  body_ = std::move(body);
  bodyIsHTML_ = isHTML;
  if (bodyField_) bodyField_->setText(body_);
}

std::vector<std::string> MailComposeViewController::toRecipients() const {
  return to_ ? compose::addressesIn(to_->text()) : toRecipients_;
}

void MailComposeViewController::setToRecipients(std::vector<std::string> recipients) {
  toRecipients_ = std::move(recipients);
  if (to_) to_->setText(compose::joinAddresses(toRecipients_));
  fieldsChanged();
}

// Applies now if the bar exists; otherwise viewDidLoad applies it.
void MailComposeViewController::setNavigationBarStyle(BarStyle style) {
  navigationBarStyle_ = style;
  if (bar_) bar_->setBarStyle(style);
}

// Order matters: the bar, then the form below it, then rows from the form's top (To at 0, Subject
// at 44), then the body at 88 filling the rest. fieldsChanged runs last, so the initial subject
// and recipients set the title and "Send".
void MailComposeViewController::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(Color::whiteColor());
  auto item = std::make_shared<NavigationItem>();
  item->setLeftBarButtonItem(itemFor(this, cancelItem(), &MailComposeViewController::cancelPressed));
  send_ = itemFor(this, doneItem(kSendTitle), &MailComposeViewController::sendPressed);
  item->setRightBarButtonItem(send_);
  bar_ = compose::addBar(root, item);
  bar_->setBarStyle(navigationBarStyle_);
  auto& form = *compose::addForm(root, bar_->frame().maxY());
  double y = 0;
  to_ = compose::addLabelledField(form, y, "To:", "To", compose::joinAddresses(toRecipients_));
  to_->setKeyboardType(KeyboardType::EmailAddress);
  y += compose::kRowHeight;
  subjectField_ = compose::addLabelledField(form, y, "Subject:", "Subject", subject_);
  y += compose::kRowHeight;
  bodyField_ = compose::addBody(form, y, "Body", body_);
  // Only To and Subject are followed, since only they affect the title and "Send".
  for (const auto& field : {to_, subjectField_}) followEdits(this, *field, &MailComposeViewController::fieldsChanged);
  fieldsChanged();
}

// Before the view loads there is nothing to update; viewDidLoad applies the values.
void MailComposeViewController::fieldsChanged() {
  if (!bar_) return;
  const std::string shownSubject = subject();
  if (auto item = bar_->topItem()) item->setTitle(shownSubject.empty() ? kNewMessageTitle : shownSubject);
  // The device's composer sends only to addresses: one that is not keeps "Send" dimmed.
  const auto recipients = toRecipients();
  send_->setEnabled(!recipients.empty() && std::all_of(recipients.begin(), recipients.end(), compose::isMailAddress));
}

void MailComposeViewController::cancelPressed() {
  // A mail with no recipients, subject or body ends Cancelled at once, without the sheet. The
  // delegate pointer uses the aliasing constructor: it shares ownership of the composer while
  // pointing at its ActionSheetDelegate base.
  if (toRecipients().empty() && subject().empty() && messageBody().empty()) return finish(MailComposeResult::Cancelled);
  // A mail that holds anything is kept as a draft or thrown away, as the person says.
  auto sheet = ActionSheet::create("", std::shared_ptr<ActionSheetDelegate>(shared_from_this(), this), "Cancel",
                                   kDeleteDraftTitle, {kSaveDraftTitle});
  sheet->showInView(view());
}

void MailComposeViewController::sendPressed() { finish(MailComposeResult::Sent); }

// "Delete Draft" is the destructive button and ends Cancelled. The cancel button does nothing, and
// the mail stays open. Any other button, here "Save Draft", ends Saved.
void MailComposeViewController::actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) {
  if (buttonIndex == sheet.destructiveButtonIndex()) {
    finish(MailComposeResult::Cancelled);
  } else if (buttonIndex != sheet.cancelButtonIndex()) {
    finish(MailComposeResult::Saved);
  }
}

// Guarded so that every press and sheet choice reaches the one ending through here; each composer
// ends once.
void MailComposeViewController::finish(MailComposeResult result) {
  if (ending_) ending_.run(result);
}

// The delegate is held weakly: if it is gone, the result goes nowhere. No error is passed, and
// dismissal is left to the delegate.
void MailComposeViewController::tellDelegate(MailComposeResult result) {
  if (const auto delegate = delegate_.lock()) delegate->mailComposeControllerDidFinish(*this, result, std::nullopt);
}

// --- Text messages -------------------------------------------------------------------------------

bool MessageComposeViewController::canSendText() { return canSendTextAnswer().get(); }
// Changes only the process-wide hook; composers already shown are unaffected.
void MessageComposeViewController::setCanSendTextForTesting(bool canSend) { canSendTextAnswer().set(canSend); }

std::string MessageComposeViewController::body() const { return textOr(bodyField_, body_); }

void MessageComposeViewController::setBody(std::string body) {
  body_ = std::move(body);
  if (bodyField_) bodyField_->setText(body_);
}

std::vector<std::string> MessageComposeViewController::recipients() const {
  return to_ ? compose::addressesIn(to_->text()) : recipients_;
}

// Rewrites the To field when loaded, then refreshes "Send".
void MessageComposeViewController::setRecipients(std::vector<std::string> recipients) {
  recipients_ = std::move(recipients);
  if (to_) to_->setText(compose::joinAddresses(recipients_));
  fieldsChanged();
}

// To sits at row 0 with a phone pad, and the message body starts at 44. Only To is followed, since
// only it decides "Send".
void MessageComposeViewController::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(Color::whiteColor());
  auto item = std::make_shared<NavigationItem>(kNewMessageTitle);
  item->setLeftBarButtonItem(itemFor(this, cancelItem(), &MessageComposeViewController::cancelPressed));
  send_ = itemFor(this, doneItem(kSendTitle), &MessageComposeViewController::sendPressed);
  item->setRightBarButtonItem(send_);
  const auto bar = compose::addBar(root, item);
  auto& form = *compose::addForm(root, bar->frame().maxY());
  double y = 0;
  to_ = compose::addLabelledField(form, y, "To:", "To", compose::joinAddresses(recipients_));
  to_->setKeyboardType(KeyboardType::PhonePad);
  y += compose::kRowHeight;
  bodyField_ = compose::addBody(form, y, "Text Message", body_);
  followEdits(this, *to_, &MessageComposeViewController::fieldsChanged);
  fieldsChanged();
}

// Any recipient enables "Send"; unlike mail, there is no format check. send_ is null before the
// view loads.
void MessageComposeViewController::fieldsChanged() {
  if (send_) send_->setEnabled(!recipients().empty());
}

// Ends at once: the message composer offers no draft sheet.
void MessageComposeViewController::cancelPressed() { finish(MessageComposeResult::Cancelled); }

void MessageComposeViewController::sendPressed() {
  // A text needs the carrier's network: without one the message fails once the person has read
  // why. The alert is the composer's: covered or dismissed meanwhile, the composer keeps the
  // message as written.
  if (!compose::canSendOrTell(*this, "Cannot Send Message", "The message cannot be sent: the device has no network.",
                              std::shared_ptr<AlertViewDelegate>(shared_from_this(), this))) {
    // Offline: the composer stays up. The alert's delegate aliases this composer, so pressing "OK"
    // reaches alertViewClickedButtonAtIndex and ends the message Failed.
    return;
  }
  finish(MessageComposeResult::Sent);
}

// Any button index ends Failed; the offline alert is the only one shown with this composer as its
// delegate.
void MessageComposeViewController::alertViewClickedButtonAtIndex(AlertView&, int) {
  finish(MessageComposeResult::Failed);
}

void MessageComposeViewController::finish(MessageComposeResult result) {
  if (ending_) ending_.run(result);
}

void MessageComposeViewController::tellDelegate(MessageComposeResult result) {
  if (const auto delegate = delegate_.lock()) delegate->messageComposeViewControllerDidFinish(*this, result);
}

// --- Tweets --------------------------------------------------------------------------------------

bool TweetComposeViewController::isAvailable() {
  // strtod reads the leading number of the version. Examples: "5.1" gives 5.1 and passes; "4.3.2"
  // gives 4.3 and fails.
  return std::strtod(Device::currentDevice().systemVersion().c_str(), nullptr) >= 5.0;
}
// Before system 5 this is false, whatever the hook holds.
bool TweetComposeViewController::canSendTweet() { return isAvailable() && canSendTweetAnswer().get(); }
void TweetComposeViewController::setCanSendTweetForTesting(bool canSend) { canSendTweetAnswer().set(canSend); }

bool TweetComposeViewController::setInitialText(std::string text) {
  // The platform takes the initial text only before the sheet is on show.
  if (textField_) return false;
  // Accepted only while there is no text field, that is, before the view loads.
  text_ = std::move(text);
  return true;
}

std::string TweetComposeViewController::initialText() const { return textOr(textField_, text_); }

// Refused once loaded, like the text. Only the first URL is shown, in the Link row.
bool TweetComposeViewController::addURL(const ns::URL& url) {
  if (textField_) return false;
  urls_.push_back(url);
  return true;
}

// The Link row takes row 0 only when a URL was added; otherwise the tweet's body starts at 0. The
// count is placed from the body's frame, so it comes after the body.
void TweetComposeViewController::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(Color::whiteColor());
  auto item = std::make_shared<NavigationItem>("Twitter");
  item->setLeftBarButtonItem(itemFor(this, cancelItem(), &TweetComposeViewController::cancelPressed));
  post_ = itemFor(this, doneItem(kPostTitle), &TweetComposeViewController::postPressed);
  item->setRightBarButtonItem(post_);
  const auto bar = compose::addBar(root, item);
  auto& form = *compose::addForm(root, bar->frame().maxY());
  double y = 0;
  if (!urls_.empty()) {
    link_ = compose::addLabelledText(form, y, "Link:", urls_.front().absoluteString());
    y += compose::kRowHeight;
  }
  textField_ = compose::addBody(form, y, "Tweet", text_);
  charactersLeft_ = compose::addCornerCount(form, *textField_);
  followEdits(this, *textField_, &TweetComposeViewController::textChanged);
  textChanged();
}

// Examples: 140 units leave 0, gray, and "Post" is enabled; 150 units leave -10, red, and "Post"
// is disabled. A character outside the Basic Multilingual Plane counts as two units.
void TweetComposeViewController::textChanged() {
  // Counted as the platform counts characters: UTF-16 units.
  const auto length = static_cast<long long>(utf16Length(initialText()));
  const long long left = static_cast<long long>(kMaximumLength) - length;
  charactersLeft_->setText(std::to_string(left));
  charactersLeft_->setTextColor(left < 0 ? Color::redColor() : Color::grayColor());
  post_->setEnabled(left >= 0);
}

void TweetComposeViewController::cancelPressed() { finish(TweetComposeResult::Cancelled); }

// No alert delegate is given: the alert only informs, and the tweet stays open.
void TweetComposeViewController::postPressed() {
  // The tweet stays as written when it cannot go out.
  if (!compose::canSendOrTell(*this, kCannotSendTitle,
                              "The tweet cannot be sent because the connection to Twitter failed.")) {
    return;
  }
  finish(TweetComposeResult::Done);
}

// Runs the handler set by the owner, which dismisses the sheet; nothing is dismissed here.
void TweetComposeViewController::finish(TweetComposeResult result) {
  if (completion_) completion_.run(result);
}

// --- Facebook ------------------------------------------------------------------------------------

bool FacebookComposeViewController::isAvailable() {
  // Needs both system 6 or later and a Facebook account on the device.
  return std::strtod(Device::currentDevice().systemVersion().c_str(), nullptr) >= 6.0 &&
         sys::AccountStore::deviceHoldsAccountOfType(sys::kAccountTypeFacebook);
}

std::string FacebookComposeViewController::text() const { return textOr(textField_, initialText_); }

// Same layout as the tweet composer without the count: the Link row only when url_ is set, then
// the body. The image is not shown.
void FacebookComposeViewController::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(Color::whiteColor());
  auto item = std::make_shared<NavigationItem>("Facebook");
  item->setLeftBarButtonItem(itemFor(this, cancelItem(), &FacebookComposeViewController::cancelPressed));
  item->setRightBarButtonItem(itemFor(this, doneItem(kPostTitle), &FacebookComposeViewController::postPressed));
  auto& form = *compose::addForm(root, compose::addBar(root, item)->frame().maxY());
  double y = 0;
  if (url_) {
    compose::addLabelledText(form, y, "Link:", url_->absoluteString());
    y += compose::kRowHeight;
  }
  textField_ = compose::addBody(form, y, "Facebook Post", initialText_);
}

// Offline, postPressed returns and the sheet stays up with its text, for the person to post again
// or cancel.
void FacebookComposeViewController::postPressed() {
  // The post stays as written when it cannot go out, for the person to post again or cancel.
  if (!compose::canSendOrTell(*this, kCannotPostTitle,
                              "The post cannot be sent because the connection to Facebook failed.")) {
    return;
  }
  finish(FacebookComposeResult::Done);
}

void FacebookComposeViewController::cancelPressed() { finish(FacebookComposeResult::Cancelled); }

// The handler is moved into the closure that closeThen runs. When the sheet is presented, that
// happens after the animated dismissal; otherwise it runs at once.
void FacebookComposeViewController::finish(FacebookComposeResult result) {
  if (!completion_) return;
  compose::closeThen(*this, [completion = std::move(completion_), result]() mutable { completion.run(result); });
}

}  // namespace ui
