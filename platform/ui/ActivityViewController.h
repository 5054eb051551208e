#pragma once
// The system share sheet: the items to share (texts and link strings, in order), the application's
// own activities next to the system's, the system activities left out, and a completion that hears
// which activity ended and whether it completed.
//
// The system activities a sheet offers are those below that are not excluded and that the device
// is set up for: Facebook with a Facebook account on the device (system 6), Twitter with a Twitter
// account, Message when it can send texts, Mail with a mail account, Copy always; Weibo never (the
// device holds no Weibo account) and Assign to Contact never (it takes a picture, and a sheet's
// items are texts). The application's activities are offered when they can perform with the items.
//
// A person's pick (chooseActivity) of a system activity opens that activity's composer
// (Composers.h) filled with the items: the mail's body and the message are the items one a line;
// the tweet and the Facebook post take the texts as their text and the links as attached links. It
// comes up over the sheet when the sheet is presented modally; a sheet in a popover closes its
// popover and the composer comes up over the key window's front-most screen. The activity ends
// when its composer does: completed when the mail or message was sent or the tweet or post went
// out, not completed when the person cancelled, saved a draft or the sending failed. Copy ends at
// once, completed. An application activity is prepared with the items and performed, and ends when
// it calls activityDidFinish (an activity that never does leaves the sheet up).
//
// When an activity ends, or the person cancels, a sheet presented modally dismisses itself
// (animated), then the completion runs once. A sheet shown in a popover leaves the popover to its
// owner. Main thread only.
//
// What a person sees once its view loads: a bar with "Cancel" and the title "Share", the items
// (the share text, then the link), and a grid of buttons, one for each activity offered, titled as
// the activity is (the system's by their names, "Mail", "Message", ...; the application's by their
// titles); a touch on one picks it. The grid takes as many columns as the sheet's width holds.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Composers.h"
#include "platform/ui/ViewController.h"

namespace ui {

class Image;
class ActivityViewController;

inline constexpr std::string_view ActivityTypePostToFacebook = "ui.activity.PostToFacebook";
inline constexpr std::string_view ActivityTypePostToTwitter = "ui.activity.PostToTwitter";
inline constexpr std::string_view ActivityTypePostToWeibo = "ui.activity.PostToWeibo";
inline constexpr std::string_view ActivityTypeMessage = "ui.activity.Message";
inline constexpr std::string_view ActivityTypeMail = "ui.activity.Mail";
inline constexpr std::string_view ActivityTypeCopyToPasteboard = "ui.activity.CopyToPasteboard";
inline constexpr std::string_view ActivityTypeAssignToContact = "ui.activity.AssignToContact";

// The system activities, in the order the sheet shows them.
const std::vector<std::string_view>& systemActivityTypes();

// An application's own activity on the sheet.
class Activity {
public:
  virtual ~Activity() = default;
  virtual std::string activityType() const = 0;
  virtual std::string activityTitle() const = 0;
  virtual std::shared_ptr<Image> activityImage() const = 0;
  virtual bool canPerformWithActivityItems(const std::vector<ns::Value>& items) const = 0;
  virtual void prepareWithActivityItems(const std::vector<ns::Value>& items) {}
  virtual void performActivity() {}
  // Ends the activity: its sheet closes and hears (this type, completed).
  void activityDidFinish(bool completed);

private:
  friend class ActivityViewController;
  std::weak_ptr<ActivityViewController> sheet_;
};

class ActivityViewController : public ViewController,
                               public MailComposeViewControllerDelegate,
                               public MessageComposeViewControllerDelegate {
public:
  using CompletionHandler = ns::OnceCallback<void(const std::optional<std::string>& activityType, bool completed)>;

  ActivityViewController(std::vector<ns::Value> activityItems,
                         std::vector<std::shared_ptr<Activity>> applicationActivities);
  static std::shared_ptr<ActivityViewController> create(std::vector<ns::Value> activityItems,
                                                        std::vector<std::shared_ptr<Activity>> applicationActivities) {
    return std::make_shared<ActivityViewController>(std::move(activityItems), std::move(applicationActivities));
  }

  const std::vector<ns::Value>& activityItems() const { return items_; }
  const std::vector<std::shared_ptr<Activity>>& applicationActivities() const { return activities_; }
  const std::vector<std::string>& excludedActivityTypes() const { return excluded_; }
  void setExcludedActivityTypes(std::vector<std::string> types) { excluded_ = std::move(types); }
  void setCompletionHandler(CompletionHandler handler) { completion_ = std::move(handler); }

  // What the person can pick: the system activities offered, then the application's.
  std::vector<std::string> offeredActivityTypes() const;
  // The application activity of that type, if offered.
  std::shared_ptr<Activity> applicationActivity(std::string_view type) const;

  // The title the sheet shows for an activity it offers.
  std::string titleForActivityType(std::string_view type) const;
  // The size the sheet takes in a popover: a phone sheet's width, as high as its items and grid.
  Size contentSizeForViewInPopover() const;
  void loadView() override;
  void viewDidLoad() override;

  // A person's pick; false (nothing happens) for an activity the sheet does not offer, or while
  // an activity is under way.
  bool chooseActivity(std::string_view type);
  // A person's Cancel.
  void cancel();

  // How the composers of the system activities end.
  void mailComposeControllerDidFinish(MailComposeViewController& controller, MailComposeResult result,
                                      const std::optional<std::string>& error) override;
  void messageComposeViewControllerDidFinish(MessageComposeViewController& controller,
                                             MessageComposeResult result) override;

private:
  friend class Activity;
  // The composer of a system activity, filled with the items; nothing for one without a composer.
  std::shared_ptr<ViewController> composerFor(std::string_view type);
  void showComposer(const std::string& type, const std::shared_ptr<ViewController>& composer);
  void tweetEnded(TweetComposeResult result);
  void facebookPostEnded(FacebookComposeResult result);
  // The composer on show has ended: it goes, then the activity ends.
  void composerEnded(bool completed);
  void finish(std::optional<std::string> type, bool completed);

  std::vector<ns::Value> items_;
  std::vector<std::shared_ptr<Activity>> activities_;
  std::vector<std::string> excluded_;
  CompletionHandler completion_;
  // The system activity under way and its composer.
  std::optional<std::string> performing_;
  std::shared_ptr<ViewController> composer_;
  bool finished_ = false;
};

}  // namespace ui
