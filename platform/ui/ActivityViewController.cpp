#include "platform/ui/ActivityViewController.h"

#include <algorithm>

#include "platform/foundation/Callbacks.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComposeForm.h"
#include "platform/ui/NavigationItem.h"

namespace ui {

const std::vector<std::string_view>& systemActivityTypes() {
  static const std::vector<std::string_view> types{
      ActivityTypePostToFacebook, ActivityTypePostToTwitter,    ActivityTypePostToWeibo,     ActivityTypeMessage,
      ActivityTypeMail,           ActivityTypeCopyToPasteboard, ActivityTypeAssignToContact,
  };
  return types;
}

void Activity::activityDidFinish(bool completed) {
  if (const auto sheet = sheet_.lock()) sheet->finish(activityType(), completed);
}

ActivityViewController::ActivityViewController(std::vector<ns::Value> activityItems,
                                               std::vector<std::shared_ptr<Activity>> applicationActivities)
    : items_(std::move(activityItems)), activities_(std::move(applicationActivities)) {}

std::vector<std::string> ActivityViewController::offeredActivityTypes() const {
  std::vector<std::string> offered;
  for (const auto type : systemActivityTypes()) {
    if (std::find(excluded_.begin(), excluded_.end(), type) == excluded_.end()) offered.emplace_back(type);
  }
  for (const auto& activity : activities_) {
    if (activity && activity->canPerformWithActivityItems(items_)) offered.push_back(activity->activityType());
  }
  return offered;
}

std::shared_ptr<Activity> ActivityViewController::applicationActivity(std::string_view type) const {
  for (const auto& activity : activities_) {
    if (activity && activity->activityType() == type && activity->canPerformWithActivityItems(items_)) return activity;
  }
  return nullptr;
}

std::string ActivityViewController::titleForActivityType(std::string_view type) const {
  static const std::vector<std::pair<std::string_view, const char*>> kSystemTitles{
      {ActivityTypePostToFacebook, "Facebook"},
      {ActivityTypePostToTwitter, "Twitter"},
      {ActivityTypePostToWeibo, "Weibo"},
      {ActivityTypeMessage, "Message"},
      {ActivityTypeMail, "Mail"},
      {ActivityTypeCopyToPasteboard, "Copy"},
      {ActivityTypeAssignToContact, "Assign to Contact"},
  };
  for (const auto& [system, title] : kSystemTitles) {
    if (system == type) return title;
  }
  const auto activity = applicationActivity(type);
  return activity ? activity->activityTitle() : std::string(type);
}

void ActivityViewController::viewDidLoad() {
  auto& root = *view();
  root.setBackgroundColor(Color::white(0.2));
  auto item = std::make_shared<NavigationItem>("Share");
  item->setLeftBarButtonItem(BarButtonItem::withSystemItem(
      BarButtonSystemItem::Cancel, this, ns::bindWeak(ns::weakFrom(this), &ActivityViewController::cancel)));
  double y = compose::addBar(root, item)->frame().maxY() + 8;
  for (const auto& type : offeredActivityTypes()) {
    auto button = Button::buttonWithType(ButtonType::RoundedRect);
    button->setFrame(Rect(20, y, root.bounds().width() - 40, compose::kRowHeight));
    button->setAutoresizingMask(AutoresizingFlexibleWidth);
    button->setTitle(titleForActivityType(type));
    button->addTarget(
        this,
        [weak = ns::weakFrom(this), type](Control&) {
          if (const auto self = weak.lock()) self->chooseActivity(type);
        },
        ControlEventTouchUpInside);
    root.addSubview(button);
    y += compose::kRowHeight + 8;
  }
}

bool ActivityViewController::chooseActivity(std::string_view type) {
  if (finished_) return false;
  const auto offered = offeredActivityTypes();
  if (std::find(offered.begin(), offered.end(), type) == offered.end()) return false;
  if (const auto activity = applicationActivity(type)) {
    activity->sheet_ = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    activity->prepareWithActivityItems(items_);
    activity->performActivity();
    return true;
  }
  finish(std::string(type), true);
  return true;
}

void ActivityViewController::cancel() { finish(std::nullopt, false); }

void ActivityViewController::finish(std::optional<std::string> type, bool completed) {
  if (finished_) return;
  finished_ = true;
  auto completion = std::move(completion_);
  completion_ = nullptr;
  auto report = [completion = std::move(completion), type = std::move(type), completed] {
    if (completion) completion(type, completed);
  };
  if (presentingViewController()) {
    dismissViewControllerAnimated(true, std::move(report));
  } else {
    report();
  }
}

}  // namespace ui
