/*
 * Builds bar button items, keeps navigation items that report each change, and shows them in a
 * navigation bar. Once a bar calls showAs, a BarButtonItem pushes its title, image, label and
 * enabled state to that button through updateButton on each setter call. NavigationItem setters
 * call its change handler, which the navigation controller binds to the bar's refresh. refresh
 * rebuilds the bar's left, title and right views from the top item and the item below it, and
 * layoutSubviews places them, keeping the title between the buttons. A process-wide hook, guarded
 * against re-entry, runs when the bar's didInsertSubview is called.
 */
#include "platform/ui/NavigationItem.h"

#include <algorithm>

#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace ui {

namespace {

// Exactly one of title and name is non-empty for each system item except the two spaces, where
// both are empty.
struct SystemItemLook {
  std::string title;  // a titled item
  std::string name;   // what an image item is called
};

// The platform shows its words for these, pictures for the rest (each picture has a name a person
// is told); the spaces show nothing.
SystemItemLook systemItemLook(BarButtonSystemItem item) {
  using S = BarButtonSystemItem;
  switch (item) {
    case S::Done:
      return {"Done", ""};
    case S::Cancel:
      return {"Cancel", ""};
    case S::Edit:
      return {"Edit", ""};
    case S::Save:
      return {"Save", ""};
    case S::Undo:
      return {"Undo", ""};
    case S::Redo:
      return {"Redo", ""};
    case S::Add:
      return {"", "Add"};
    case S::Compose:
      return {"", "Compose"};
    case S::Reply:
      return {"", "Reply"};
    case S::Action:
      return {"", "Share"};
    case S::Organize:
      return {"", "Organize"};
    case S::Bookmarks:
      return {"", "Bookmarks"};
    case S::Search:
      return {"", "Search"};
    case S::Refresh:
      return {"", "Refresh"};
    case S::Stop:
      return {"", "Stop"};
    case S::Camera:
      return {"", "Camera"};
    case S::Trash:
      return {"", "Delete"};
    case S::Play:
      return {"", "Play"};
    case S::Pause:
      return {"", "Pause"};
    case S::Rewind:
      return {"", "Rewind"};
    case S::FastForward:
      return {"", "Fast Forward"};
    case S::FlexibleSpace:
    case S::FixedSpace:
      return {"", ""};
  }
  // Reached only for a value outside the enumerators; gives neither a title nor a picture.
  return {};
}

// The platform's pictures for its bar items fit a 20-point square.
constexpr Size kSystemImageSize{20, 20};
// Around a picture, so that a finger has a bar button's usual 30 points to aim at.
constexpr double kImagePadding = 5;

// Gap between the bar's edges and its side items, and between those items and the title.
constexpr double kItemMargin = 5;

}  // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::string title, BarButtonItemStyle style, const void* target,
                                                        Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->title_ = std::move(title);
  item->style_ = style;
  item->target_ = target;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<Image> image, BarButtonItemStyle style,
                                                        const void* target, Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->image_ = std::move(image);
  item->style_ = style;
  item->target_ = target;
  item->action_ = std::move(action);
  return item;
}

// A system item starts as a bordered titled item. For picture items the title is empty and an
// image of kSystemImageSize named after the item is set, the name also becoming the accessibility
// label: Trash gets the image "system-item Delete" and the label "Delete".
std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem systemItem, const void* target,
                                                             Action action) {
  const SystemItemLook look = systemItemLook(systemItem);
  auto item = withTitle(look.title, BarButtonItemStyle::Bordered, target, std::move(action));
  item->systemItem_ = systemItem;
  if (!look.name.empty()) {
    item->image_ = Image::imageWithSize(kSystemImageSize, 2, "system-item " + look.name);
    item->accessibilityLabel_ = look.name;
  }
  // Only Done gets the Done style; every other system item stays Bordered.
  if (systemItem == BarButtonSystemItem::Done) item->style_ = BarButtonItemStyle::Done;
  return item;
}

// Shown as the view itself, never as a bar-made button; there is no action unless one is set
// later.
std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
  auto item = std::make_shared<BarButtonItem>();
  item->customView_ = std::move(view);
  item->style_ = BarButtonItemStyle::Plain;
  return item;
}

// This and the following setters pass the change on to the button a bar shows, if that button
// still exists.
void BarButtonItem::setTitle(std::string title) {
  title_ = std::move(title);
  updateButton();
}

void BarButtonItem::setImage(std::shared_ptr<Image> image) {
  image_ = std::move(image);
  updateButton();
}

void BarButtonItem::setAccessibilityLabel(std::string label) {
  accessibilityLabel_ = std::move(label);
  updateButton();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
  style_ = style;
  updateButton();
}

void BarButtonItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  updateButton();
}

// An item not made from a system item has no systemItem_ and is never a space.
bool BarButtonItem::isSpace() const {
  return systemItem_ == BarButtonSystemItem::FlexibleSpace || systemItem_ == BarButtonSystemItem::FixedSpace;
}

// Null when the item has no custom view and no live button, since the item holds its button only
// weakly.
std::shared_ptr<View> BarButtonItem::viewOnShow() const {
  if (customView_) return customView_;
  return button_.lock();
}

void BarButtonItem::showAs(const std::shared_ptr<Button>& button) {
  button_ = button;
  updateButton();
}

void BarButtonItem::updateButton() const {
  const auto button = button_.lock();
  if (!button) return;
  // An image wins over a title: the button shows only the image with 5 points of padding on each
  // side, so a 20-point system picture makes a 30-point button.
  if (image_) {
    button->setImage(image_);
    button->setTitle(std::nullopt);
    button->setContentEdgeInsets(EdgeInsets{kImagePadding, kImagePadding, kImagePadding, kImagePadding});
  } else {
    button->setImage(nullptr);
    button->setTitle(title_);
    button->setContentEdgeInsets(EdgeInsets{});
  }
  button->setAccessibilityLabel(accessibilityLabel_);
  button->setEnabled(enabled_);
  const Rect before = button->frame();
  button->sizeToFit();
  // An image item whose picture the bundle lacks shows nothing, yet keeps a place to be touched.
  if (!image_ && title_.empty()) button->setFrame(Rect(button->frame().origin, sizeForControl(nullptr)));
  // A change of size asks the view holding the button to lay out again, so the title can be placed
  // anew.
  if (button->frame().size != before.size) {
    if (auto* bar = button->superviewPointer()) bar->setNeedsLayout();
  }
  button->setNeedsDisplay();
}

bool BarButtonItem::press() {
  // Returns false and runs nothing when disabled or without an action.
  if (!enabled_ || !action_) return false;
  // keep holds the item alive and the action is copied, so the action may replace the item's
  // action or drop the last other reference while it runs.
  auto keep = weak_from_this().lock();
  const Action action = action_;
  action(*this);
  return true;
}

// This and the following setters notify the change handler so a bar showing the item rebuilds; the
// animated flags are ignored.
void NavigationItem::setTitle(std::string title) {
  title_ = std::move(title);
  changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
  titleView_ = std::move(view);
  changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
  left_ = std::move(item);
  changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
  right_ = std::move(item);
  changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
  back_ = std::move(item);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
  hidesBackButton_ = hides;
  changed();
}

// One title label is made here and reused by every refresh; the bar follows its superview's width.
NavigationBar::NavigationBar(Rect frame) : View(frame), titleLabel_(Label::create()) {
  titleLabel_->setFont(Font::boldSystemFontOfSize(20));
  titleLabel_->setTextColor(Color::whiteColor());
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setBackgroundColor(Color::clearColor());
  setAutoresizingMask(AutoresizingFlexibleWidth);
}

// Rebuilds the bar at once; a null top leaves it empty.
void NavigationBar::setItems(std::shared_ptr<NavigationItem> top, std::shared_ptr<NavigationItem> back) {
  top_ = std::move(top);
  back_ = std::move(back);
  refresh();
}

// Both images are stored, but drawRect draws only the default one.
void NavigationBar::setBackgroundImage(std::shared_ptr<Image> image, BarMetrics metrics) {
  (metrics == BarMetrics::Default ? backgroundDefault_ : backgroundLandscape_) = std::move(image);
  setNeedsDisplay();
}

std::shared_ptr<Image> NavigationBar::backgroundImage(BarMetrics metrics) const {
  return metrics == BarMetrics::Default ? backgroundDefault_ : backgroundLandscape_;
}

// Null items and spaces give no view and custom views are used as they are; any other item gets a
// new button on each refresh, bound with showAs and pressing the item on touch-up.
std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
  if (!item || item->isSpace()) return nullptr;
  if (item->customView()) return item->customView();
  auto button = Button::create();
  item->showAs(button);
  button->addTarget(item.get(), ns::bindWeak(item, &BarButtonItem::press), ControlEventTouchUpInside);
  return button;
}

void NavigationBar::refresh() {
  for (auto* view : {&leftView_, &rightView_, &titleView_}) {
    // An old view is removed only while this bar is still its superview, so a view since moved
    // elsewhere stays where it is.
    if (*view && (*view)->superviewPointer() == this) (*view)->removeFromSuperview();
    view->reset();
  }
  if (backButton_) {
    backButton_->removeFromSuperview();
    backButton_.reset();
  }
  // With no top item every item view has already been cleared, leaving the bar empty.
  if (!top_) return;
  leftView_ = viewForItem(top_->leftBarButtonItem());
  // A back button appears only with no left item, an item below, and the top not hiding it. Its
  // title is the back item's own title, else the lower item's title, else "Back"; a lower item
  // titled "Inbox" with no back item gives "Inbox".
  if (!leftView_ && back_ && !top_->hidesBackButton()) {
    const auto backItem = back_->backBarButtonItem();
    backButton_ = Button::create();
    backButton_->setTitle(backItem && !backItem->title().empty() ? backItem->title()
                          : back_->title().empty()               ? std::string("Back")
                                                                 : back_->title());
    backButton_->sizeToFit();
    // The button only calls backAction_; what a back press does is up to whoever set that action.
    backButton_->addTarget(
        this,
        [this](Control&) {
          if (backAction_) backAction_();
        },
        ControlEventTouchUpInside);
    leftView_ = backButton_;
  }
  rightView_ = viewForItem(top_->rightBarButtonItem());
  // A title view wins over the title; an empty title with no title view leaves no title.
  if (top_->titleView()) {
    titleView_ = top_->titleView();
  } else if (!top_->title().empty()) {
    titleLabel_->setText(top_->title());
    titleLabel_->sizeToFit();
    titleView_ = titleLabel_;
    narrowedTitleView_.reset();  // its own width again
  }
  // Added left, title, right, so a title view overlapping a button stays below the right one.
  for (const auto& view : {leftView_, titleView_, rightView_}) {
    if (view) addSubview(view);
  }
  // Layout runs at once, so the frames are right when refresh returns.
  setNeedsLayout();
  layoutIfNeeded();
}

void NavigationBar::layoutSubviews() {
  const Rect b = bounds();
  // Side views keep their size, 5 points in from their edge and centred vertically.
  if (leftView_) {
    Rect f = leftView_->frame();
    leftView_->setFrame(Rect(kItemMargin, (b.height() - f.height()) / 2, f.width(), f.height()));
  }
  if (rightView_) {
    Rect f = rightView_->frame();
    rightView_->setFrame(
        Rect(b.width() - kItemMargin - f.width(), (b.height() - f.height()) / 2, f.width(), f.height()));
  }
  if (titleView_) {
    // Centred; but, as the platform's bar does, never over the bar's buttons: moved aside from the
    // left one, then narrowed to end before the right one.
    const Rect f = titleView_->frame();
    Float width = f.width();
    // The width taken off at the last layout is given back first, so the title is measured at its
    // own width; another title view starts at its own width.
    if (narrowedTitleView_.lock() == titleView_) width += titleNarrowedBy_;
    narrowedTitleView_ = titleView_;
    titleNarrowedBy_ = 0;
    const Float left = (leftView_ ? leftView_->frame().maxX() : 0) + kItemMargin;
    const Float right = (rightView_ ? rightView_->frame().minX() : b.width()) - kItemMargin;
    // Example: bar 320 wide, left button ending at 65, right one starting at 270, title 200 wide:
    // left = 70, right = 265, x = max(60, 70) = 70; 70 + 200 exceeds 265, so 5 points come off,
    // giving width 195.
    const Float x = std::max((b.width() - width) / 2, left);
    if (x + width > right) {
      // Capped at the whole width, so when left lies beyond right the title gets width zero rather
      // than a negative one.
      titleNarrowedBy_ = std::min(width, x + width - right);
      width -= titleNarrowedBy_;
    }
    titleView_->setFrame(Rect(x, (b.height() - f.height()) / 2, width, f.height()));
  }
}

namespace {

// A function-local static made on first use and shared by every bar in the process.
ns::ProcessHook<NavigationBar::SubviewOrderHook>& subviewOrderHook() {
  static ns::ProcessHook<NavigationBar::SubviewOrderHook> hook;
  return hook;
}

}  // namespace

void NavigationBar::setSubviewOrderHook(SubviewOrderHook hook) { subviewOrderHook().set(std::move(hook)); }

void NavigationBar::didInsertSubview(View*) {
  // runningOrderHook_ keeps a hook that inserts or reorders this bar's subviews from running
  // itself again; the hook is copied out before it runs.
  if (runningOrderHook_) return;
  const SubviewOrderHook hook = subviewOrderHook().get();
  if (!hook) return;
  runningOrderHook_ = true;
  hook(*this);
  runningOrderHook_ = false;
}

void NavigationBar::drawRect(const Rect&) {
  // Draws the default background image across the bounds when there is both an image and a current
  // context.
  if (auto* context = currentContext(); context && backgroundDefault_) context->drawImage(backgroundDefault_, bounds());
}

// Adds the top item's title and the background image's name to the bar's description.
void NavigationBar::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  if (top_ && !top_->title().empty()) out.push_back("title=" + quoted(top_->title()));
  if (backgroundDefault_) out.push_back("background=" + quoted(backgroundDefault_->name()));
}

}  // namespace ui
