#pragma once
// The system share sheet: the items to share (texts and link strings, in order), the application's
// own activities next to the system's, the system activities left out, and a completion that hears
// which activity ended and whether it completed.
//
// Nothing is sent anywhere. The system activities a sheet offers are those below that are not
// excluded; the application's activities are offered when they can perform with the items. A
// person's pick (chooseActivity) of a system activity completes it at once; an application
// activity is prepared with the items and performed, and ends when it calls activityDidFinish (an
// activity that never does leaves the sheet up). When an activity ends, or the person cancels, a
// sheet presented modally dismisses itself (animated), then the completion runs once. A sheet shown
// in a popover leaves the popover to its owner. Main thread only.
//
// What a person sees once its view loads: a bar with "Cancel" and the title "Share", and a button
// for each activity offered, titled as the activity is (the system's by their names, "Mail",
// "Message", ...; the application's by their titles); a touch on one picks it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"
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

class ActivityViewController : public ViewController {
public:
  using CompletionHandler = std::function<void(const std::optional<std::string>& activityType, bool completed)>;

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

  // What the person can pick: the system activities not excluded, then the application's.
  std::vector<std::string> offeredActivityTypes() const;
  // The application activity of that type, if offered.
  std::shared_ptr<Activity> applicationActivity(std::string_view type) const;

  // The title the sheet shows for an activity it offers.
  std::string titleForActivityType(std::string_view type) const;
  void viewDidLoad() override;

  // A person's pick; false (nothing happens) for an activity the sheet does not offer.
  bool chooseActivity(std::string_view type);
  // A person's Cancel.
  void cancel();

private:
  friend class Activity;
  void finish(std::optional<std::string> type, bool completed);

  std::vector<ns::Value> items_;
  std::vector<std::shared_ptr<Activity>> activities_;
  std::vector<std::string> excluded_;
  CompletionHandler completion_;
  bool finished_ = false;
};

}  // namespace ui
