/*
 * Implements a share sheet over a list of items, where strings are text or http/https links. It
 * offers the system activity types the device is set up for and that are not excluded, followed by
 * app activities that accept the items. It shows the items as rows with the offered activities as
 * a button grid beneath. Choosing an app activity prepares and performs it, and the activity
 * reports back through activityDidFinish. Mail, message, Twitter and Facebook present a composer,
 * whose delegate or completion handler leads to composerEnded. Copying finishes at once. finish
 * runs once: it closes the sheet and then passes the chosen type (nullopt on cancel) and whether
 * it completed to the completion.
 */
#include "platform/ui/ActivityViewController.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComposeForm.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Popover.h"

namespace ui {

namespace {

// The grid of the activities' buttons.
constexpr double kSheetMargin = 20;
// Spacing under the bar, between grid buttons and below the grid. Item rows are separated by a
// fixed 4 points instead.
constexpr double kSheetGap = 8;
constexpr double kSheetButtonHeight = 44;
constexpr double kSheetButtonMinWidth = 120;
// The rows of the items: a text takes two lines, a link one.
constexpr double kSheetTextRowHeight = 36;
constexpr double kSheetLinkRowHeight = 24;
// A sheet in a popover is as wide as a phone's.
constexpr double kSheetPopoverWidth = 320;

// A link among the items: a text that reads as a web address.
std::optional<ns::URL> activityLinkIn(const ns::Value& item) {
  // Non-strings are never links. A string counts only with an http or https scheme, so an ftp
  // address stays plain text.
  if (!item.is_string()) return std::nullopt;
  auto url = ns::URL::parse(item.get<std::string>());
  if (!url || (url->scheme() != "http" && url->scheme() != "https")) return std::nullopt;
  return url;
}

// Non-string items read as empty, so the row and text builders skip them.
std::string activityTextOf(const ns::Value& item) { return item.is_string() ? item.get<std::string>() : std::string(); }

// The items' texts that are not links, joined by `separator`.
std::string activityItemTexts(const std::vector<ns::Value>& items, const char* separator) {
  std::string joined;
  for (const auto& item : items) {
    if (activityLinkIn(item) || activityTextOf(item).empty()) continue;
    joined += (joined.empty() ? "" : separator) + activityTextOf(item);
  }
  return joined;
}

// Every item as text, one a line.
std::string activityItemLines(const std::vector<ns::Value>& items) {
  std::string joined;
  for (const auto& item : items) {
    if (activityTextOf(item).empty()) continue;
    joined += (joined.empty() ? "" : "\n") + activityTextOf(item);
  }
  return joined;
}

std::size_t activityGridColumns(double width) {
  // One gap is added back because n columns have only n - 1 gaps between them. At width 320: room
  // = 320 - 40 + 8 = 288, and 288 / 128 = 2.25, floored to 2 columns. Never fewer than 1.
  const double room = width - 2 * kSheetMargin + kSheetGap;
  return static_cast<std::size_t>(std::max(1.0, std::floor(room / (kSheetButtonMinWidth + kSheetGap))));
}

}  // namespace

// The sheet's view: lays the items' rows and the buttons' grid out at the width it has.
class ActivitySheetView : public View {
public:
  explicit ActivitySheetView(const Rect& frame) : View(frame) {}

  // Filled by viewDidLoad in item order and stacked top-down by layoutSubviews.
  std::vector<std::pair<std::shared_ptr<Label>, double>> itemRows;  // each with its height
  std::vector<std::shared_ptr<Button>> buttons;

  // Where the grid starts: under the bar and the items.
  static double gridTop(const std::vector<ns::Value>& items) {
    double y = NavigationBar::kHeight + kSheetGap;
    // Each item adds its row height plus the same 4-point spacing that layoutSubviews uses.
    for (const auto& item : items) y += (activityLinkIn(item) ? kSheetLinkRowHeight : kSheetTextRowHeight) + 4;
    return y;
  }
  static double height(double width, std::size_t buttonCount, const std::vector<ns::Value>& items) {
    const std::size_t columns = activityGridColumns(width);
    // Ceiling division: 5 buttons in 2 columns need 3 rows, and no buttons need none.
    const std::size_t rows = (buttonCount + columns - 1) / columns;
    // At width 320 with 3 buttons and one text item: gridTop is kHeight + 8 + 40, two rows add
    // 104, and the bottom gap adds 8, giving kHeight + 160.
    return gridTop(items) + static_cast<double>(rows) * (kSheetButtonHeight + kSheetGap) + kSheetGap;
  }

  void layoutSubviews() override {
    const double width = bounds().width();
    double y = NavigationBar::kHeight + kSheetGap;
    for (const auto& [label, rowHeight] : itemRows) {
      label->setFrame(Rect(kSheetMargin, y, width - 2 * kSheetMargin, rowHeight));
      y += rowHeight + 4;
    }
    const std::size_t columns = activityGridColumns(width);
    // The columns share the width left after the margins and gaps. At width 320 with 2 columns,
    // each button is (320 - 40 - 8) / 2 = 136 wide.
    const double buttonWidth =
        (width - 2 * kSheetMargin - static_cast<double>(columns - 1) * kSheetGap) / static_cast<double>(columns);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const double column = static_cast<double>(i % columns);
      const double row = static_cast<double>(i / columns);
      buttons[i]->setFrame(Rect(kSheetMargin + column * (buttonWidth + kSheetGap),
                                y + row * (kSheetButtonHeight + kSheetGap), buttonWidth, kSheetButtonHeight));
    }
  }
};

// The order of this list is the order of the system buttons on the sheet.
const std::vector<std::string_view>& systemActivityTypes() {
  static const std::vector<std::string_view> types{
      ActivityTypePostToFacebook, ActivityTypePostToTwitter,    ActivityTypePostToWeibo,     ActivityTypeMessage,
      ActivityTypeMail,           ActivityTypeCopyToPasteboard, ActivityTypeAssignToContact,
  };
  return types;
}

namespace {

// Whether the device is set up for a system activity.
bool deviceIsSetUpForActivity(std::string_view type) {
  // Weibo and AssignToContact fall through to false, so they are never offered.
  if (type == ActivityTypePostToFacebook) return FacebookComposeViewController::isAvailable();
  if (type == ActivityTypePostToTwitter) return TweetComposeViewController::canSendTweet();
  if (type == ActivityTypeMessage) return MessageComposeViewController::canSendText();
  if (type == ActivityTypeMail) return MailComposeViewController::canSendMail();
  return type == ActivityTypeCopyToPasteboard;
}

}  // namespace

void Activity::activityDidFinish(bool completed) {
  // sheet_ is set by chooseActivity. If the sheet is gone by the time the activity ends, nothing
  // happens.
  if (const auto sheet = sheet_.lock()) sheet->finish(activityType(), completed);
}

ActivityViewController::ActivityViewController(std::vector<ns::Value> activityItems,
                                               std::vector<std::shared_ptr<Activity>> applicationActivities)
    : items_(std::move(activityItems)), activities_(std::move(applicationActivities)) {}

std::vector<std::string> ActivityViewController::offeredActivityTypes() const {
  std::vector<std::string> offered;
  // An excluded type is left out even when the device is set up for it. System types come before
  // app activities, which keep their given order.
  for (const auto type : systemActivityTypes()) {
    if (std::find(excluded_.begin(), excluded_.end(), type) == excluded_.end() && deviceIsSetUpForActivity(type)) {
      offered.emplace_back(type);
    }
  }
  for (const auto& activity : activities_) {
    // Null entries in the app activities are skipped.
    if (activity && activity->canPerformWithActivityItems(items_)) offered.push_back(activity->activityType());
  }
  return offered;
}

std::shared_ptr<Activity> ActivityViewController::applicationActivity(std::string_view type) const {
  for (const auto& activity : activities_) {
    // Takes the first matching activity that also accepts the items. One that declines counts as
    // unknown here, so chooseActivity refuses it and titleForActivityType shows its raw type.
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
  // An app activity supplies its own title, and any other unknown type shows its raw string.
  return activity ? activity->activityTitle() : std::string(type);
}

Size ActivityViewController::contentSizeForViewInPopover() const {
  // Sized at the phone-sheet width from the buttons offered at the time of the call and from every
  // item.
  return {kSheetPopoverWidth, ActivitySheetView::height(kSheetPopoverWidth, offeredActivityTypes().size(), items_)};
}

void ActivityViewController::loadView() {
  auto view = std::make_shared<ActivitySheetView>(Screen::mainScreen()->applicationFrame());
  // The sheet follows its container's size, and layoutSubviews then recomputes the columns for the
  // new width.
  view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  setView(view);
}

void ActivityViewController::viewDidLoad() {
  // The cast holds because loadView installs an ActivitySheetView as the view.
  auto& root = static_cast<ActivitySheetView&>(*view());
  root.setBackgroundColor(Color::white(0.2));
  auto item = std::make_shared<NavigationItem>("Share");
  item->setLeftBarButtonItem(BarButtonItem::withSystemItem(
      BarButtonSystemItem::Cancel, this, ns::bindWeak(ns::weakFrom(this), &ActivityViewController::cancel)));
  compose::addBar(root, item);
  for (const auto& shared : items_) {
    if (activityTextOf(shared).empty()) continue;
    const bool link = activityLinkIn(shared).has_value();
    auto label = Label::create();
    label->setText(activityTextOf(shared));
    label->setFont(Font::systemFontOfSize(link ? 13 : 14));
    label->setTextColor(link ? Color::rgb(0.6, 0.75, 1.0, 1.0) : Color::whiteColor());
    label->setBackgroundColor(Color::clearColor());
    label->setNumberOfLines(link ? 1 : 2);
    root.addSubview(label);
    // The row height is stored with the label, so layout does not have to test the item again.
    root.itemRows.emplace_back(label, link ? kSheetLinkRowHeight : kSheetTextRowHeight);
  }
  for (const auto& type : offeredActivityTypes()) {
    auto button = Button::buttonWithType(ButtonType::RoundedRect);
    button->setTitle(titleForActivityType(type));
    // Each button carries its own copy of its type and holds the controller only weakly.
    button->addTarget(this, ns::bindWeak(ns::weakFrom(this), &ActivityViewController::chooseActivity, type),
                      ControlEventTouchUpInside);
    root.addSubview(button);
    root.buttons.push_back(button);
  }
  root.setNeedsLayout();
}

bool ActivityViewController::chooseActivity(std::string_view type) {
  // Taps are refused while a composer is up or after the sheet has finished.
  if (finished_ || performing_) return false;
  const auto offered = offeredActivityTypes();
  // Rechecked at the time of the tap, so a type no longer offered because of an exclusion or a
  // change in device setup is refused.
  if (std::find(offered.begin(), offered.end(), type) == offered.end()) return false;
  if (const auto activity = applicationActivity(type)) {
    // shared_from_this returns the base type, so it is cast back to the sheet. This requires the
    // sheet to be shared-owned.
    activity->sheet_ = std::static_pointer_cast<ActivityViewController>(shared_from_this());
    activity->prepareWithActivityItems(items_);
    activity->performActivity();
    return true;
  }
  const auto composer = composerFor(type);
  if (!composer) {
    // Copying needs no composer: it is done at once.
    finish(std::string(type), true);
    return true;
  }
  showComposer(std::string(type), composer);
  return true;
}

std::shared_ptr<ViewController> ActivityViewController::composerFor(std::string_view type) {
  const auto self = ns::weakFrom(this);
  if (type == ActivityTypeMail) {
    auto mail = std::make_shared<MailComposeViewController>();
    mail->setMessageBody(activityItemLines(items_), false);
    // Aliasing constructor: it shares the controller's ownership but points at its mail-delegate
    // base.
    mail->setMailComposeDelegate(std::shared_ptr<MailComposeViewControllerDelegate>(shared_from_this(), this));
    return mail;
  }
  if (type == ActivityTypeMessage) {
    auto message = std::make_shared<MessageComposeViewController>();
    message->setBody(activityItemLines(items_));
    message->setMessageComposeDelegate(std::shared_ptr<MessageComposeViewControllerDelegate>(shared_from_this(), this));
    return message;
  }
  if (type == ActivityTypePostToTwitter) {
    auto tweet = std::make_shared<TweetComposeViewController>();
    tweet->setInitialText(activityItemTexts(items_, " "));
    for (const auto& item : items_) {
      if (const auto link = activityLinkIn(item)) tweet->addURL(*link);
    }
    tweet->setCompletionHandler(ns::bindWeak(self, &ActivityViewController::tweetEnded));
    return tweet;
  }
  if (type == ActivityTypePostToFacebook) {
    auto post = std::make_shared<FacebookComposeViewController>();
    post->setInitialText(activityItemTexts(items_, " "));
    for (const auto& item : items_) {
      // Only the first link becomes the post's URL, whereas Twitter receives every link.
      if (const auto link = activityLinkIn(item); link && !post->url()) post->setURL(link);
    }
    post->setCompletionHandler(ns::bindWeak(self, &ActivityViewController::facebookPostEnded));
    return post;
  }
  return nullptr;
}

void ActivityViewController::showComposer(const std::string& type, const std::shared_ptr<ViewController>& composer) {
  performing_ = type;
  composer_ = composer;
  std::shared_ptr<ViewController> over;
  // When the sheet is presented modally, the composer is presented over it. Otherwise it goes over
  // the front-most controller.
  if (presentingViewController()) {
    over = shared_from_this();
  } else {
    // A sheet in a popover gives its place to the composer.
    for (const auto& popover : PopoverController::visiblePopovers()) {
      if (popover->contentViewController().get() == this) popover->dismissPopoverAnimated(true);
    }
    over = compose::frontMostController();
  }
  if (over) over->presentViewController(composer, true);
  // If nothing presented the composer, it is ended at once as not completed, which finishes the
  // sheet.
  if (!composer->presentingViewController()) {
    ns::logf(ns::LogLevel::Warning, "***ui::ActivityViewController: no screen to show the {} composer on", type);
    composerEnded(false);
  }
}

void ActivityViewController::mailComposeControllerDidFinish(MailComposeViewController&, MailComposeResult result,
                                                            const std::optional<std::string>&) {
  // Only Sent counts as completed. Every other result finishes the sheet as not completed.
  composerEnded(result == MailComposeResult::Sent);
}

void ActivityViewController::messageComposeViewControllerDidFinish(MessageComposeViewController&,
                                                                   MessageComposeResult result) {
  composerEnded(result == MessageComposeResult::Sent);
}

void ActivityViewController::tweetEnded(TweetComposeResult result) {
  composerEnded(result == TweetComposeResult::Done);
}

void ActivityViewController::facebookPostEnded(FacebookComposeResult result) {
  composerEnded(result == FacebookComposeResult::Done);
}

void ActivityViewController::composerEnded(bool completed) {
  // Both fields are cleared first, so a repeated end from the same composer returns early.
  const auto composer = std::exchange(composer_, nullptr);
  auto type = std::exchange(performing_, std::nullopt);
  if (!composer || !type) return;
  compose::closeThen(*composer,
                     ns::bindWeak(ns::weakFrom(this), &ActivityViewController::finish, std::move(type), completed));
}

// A cancel reports no activity type.
void ActivityViewController::cancel() { finish(std::nullopt, false); }

void ActivityViewController::finish(std::optional<std::string> type, bool completed) {
  // Only the first finish counts. A cancel after an activity has ended, for example, is ignored.
  if (finished_) return;
  finished_ = true;
  // Moved out so the completion can run at most once.
  auto completion = std::move(completion_);
  // Without a completion, the sheet is still closed.
  if (!completion) return compose::closeThen(*this, [] {});
  compose::closeThen(*this, [completion = std::move(completion), type = std::move(type), completed]() mutable {
    completion.run(type, completed);
  });
}

}  // namespace ui
