/*
 * Implements alerts and action sheets on top of ButtonPanel, which keeps button titles and button
 * views in index order and turns a press into clicked, then willDismiss and didDismiss. AlertView
 * and ActionSheet add their labels, their delegate deliveries and their layout. A process-wide
 * Shown record holds a strong reference to every visible alert and sheet: didChangeVisibility adds
 * it when it is presented and removes it when it is dismissed. Window handlers close alerts and
 * sheets whose owner or host view leaves its window, using the cancel index without animation. An
 * alert whose owner is in no window waits in Shown::waiting until an arrival handler finds the
 * owner in a window again.
 */
#include "platform/ui/AlertView.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"

namespace ui {

namespace {

// The kit keeps shown alerts and sheets alive, as the platform does, until they are dismissed.
struct Shown {
  // Each visible alert, oldest first; this strong reference may be the only one keeping a shown
  // alert alive.
  std::vector<std::shared_ptr<AlertView>> alerts;
  std::vector<std::shared_ptr<ActionSheet>> sheets;
  // Alerts whose owner is in no window yet, each with that owner (which it does not keep alive).
  std::vector<std::pair<std::shared_ptr<AlertView>, std::weak_ptr<View>>> waiting;
};

// The single Shown record that every panel shares, reached through a static holder.
Shown& shown() {
  static ns::SingletonHolder<Shown> holder;
  return holder.get();
}

// With these, an alert's text and fields are 284 - 2 * 12 = 260 points wide.
constexpr double kAlertWidth = 284;
constexpr double kMargin = 12;
constexpr double kButtonHeight = 44;

}  // namespace

// ButtonPanel -------------------------------------------------------------------------------------

void ButtonPanel::setTitle(std::string title) {
  // titleDidChange runs first so that a subclass's label already holds the new title when the
  // layout runs.
  title_ = std::move(title);
  titleDidChange();
  setNeedsLayout();
}

// Only the new button's view is made, so earlier button views keep their identity. For example, an
// alert with a cancel button and one other button gains index 2.
int ButtonPanel::addButtonWithTitle(std::string title) {
  buttonTitles_.push_back(std::move(title));
  // The buttons made so far stay the same views (an owner may have tagged one).
  addButtonView(numberOfButtons() - 1);
  setNeedsLayout();
  return numberOfButtons() - 1;
}

std::string ButtonPanel::buttonTitleAtIndex(int index) const {
  // Negative and too-large indices both give an empty string.
  return index >= 0 && index < numberOfButtons() ? buttonTitles_[static_cast<std::size_t>(index)] : std::string();
}

int ButtonPanel::indexOfButtonWithTitle(const std::string& title) const {
  // With duplicate titles, only the first can be found by title, so pressButtonWithTitle never
  // reaches the later ones.
  auto it = std::find(buttonTitles_.begin(), buttonTitles_.end(), title);
  return it == buttonTitles_.end() ? -1 : static_cast<int>(it - buttonTitles_.begin());
}

std::shared_ptr<Button> ButtonPanel::buttonAtIndex(int index) const {
  // Bounds are checked against the views, not the titles, so this still returns null during a
  // rebuild.
  return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

// Replaces every button view, dropping any tag an owner set. The constructors call this once their
// titles are in place.
void ButtonPanel::rebuildButtons() {
  for (const auto& b : buttons_) b->removeFromSuperview();
  buttons_.clear();
  for (int i = 0; i < numberOfButtons(); ++i) addButtonView(i);
  setNeedsLayout();
}

void ButtonPanel::addButtonView(int index) {
  auto button = Button::create();
  button->setTitle(buttonTitles_[static_cast<std::size_t>(index)]);
  // A tap goes through pressButtonAtIndex, so it meets the same visibility and range checks as a
  // programmatic press.
  button->addTarget(
      this, [this, index](Control&) { pressButtonAtIndex(index); }, ControlEventTouchUpInside);
  addSubview(button);
  buttons_.push_back(button);
}

void ButtonPanel::present() {
  // visible_ is set before didChangeVisibility so that the subclass registers itself in Shown; the
  // layout runs at once so the frame is known when this returns.
  visible_ = true;
  didChangeVisibility();
  setNeedsLayout();
  layoutIfNeeded();
}

bool ButtonPanel::offersButtonAtIndex(int index) const {
  const auto button = buttonAtIndex(index);
  // A button counts as not offered if its owner moved it to another superview, hid it, or faded it
  // below 0.01 alpha.
  return button && button->superviewPointer() == this && !button->isHidden() && button->alpha() >= 0.01;
}

std::vector<std::shared_ptr<View>> ButtonPanel::heldViews() const {
  std::vector<std::shared_ptr<View>> held;
  for (const auto& subview : subviews()) {
    const bool isButton = std::find(buttons_.begin(), buttons_.end(), subview) != buttons_.end();
    // Keeps the subviews' order and skips both the buttons and the subclass's own labels and
    // fields.
    if (!isButton && !isOwnView(*subview)) held.push_back(subview);
  }
  return held;
}

bool ButtonPanel::pressButtonAtIndex(int index) {
  if (!visible_ || index < 0 || index >= numberOfButtons() || !touchesReachTheApplication()) return false;
  // A delegate that dismisses during clicked removes the panel from Shown, which may drop its last
  // strong reference; keep holds it until the press ends.
  auto keep = weak_from_this().lock();
  // While pressing_ is set, the window-departure handlers leave this panel alone, so it closes
  // with the pressed button rather than the cancel index.
  pressing_ = true;
  deliverClicked(index);
  pressing_ = false;
  // If the delegate already dismissed the panel during clicked, visible_ is false here and the
  // dismissal is not delivered a second time.
  if (visible_) dismissWithClickedButtonIndex(index, true);
  return true;
}

bool ButtonPanel::pressButtonWithTitle(const std::string& title) {
  return pressButtonAtIndex(indexOfButtonWithTitle(title));
}

// The animated flag is ignored. A second dismissal returns early, so each delegate hears
// willDismiss and didDismiss once per showing.
void ButtonPanel::dismissWithClickedButtonIndex(int index, bool) {
  NS_ASSERT_MAIN_THREAD();
  if (!visible_) return;
  auto keep = weak_from_this().lock();
  // willDismiss is delivered while the panel still reports itself visible. The panel then drops
  // out of Shown before didDismiss is delivered, and work queued with afterDismissal runs last.
  deliverWillDismiss(index);
  visible_ = false;
  endEditing(true);
  didChangeVisibility();
  deliverDidDismiss(index);
  afterDismissal_.run();
}

// visible_ tells the queue whether to wait; per the header, work given to a panel that is not
// shown runs at once.
void ButtonPanel::afterDismissal(std::function<void()> then) { afterDismissal_.add(std::move(then), visible_); }

void ButtonPanel::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  if (!title_.empty()) out.push_back("title=" + quoted(title_));
  std::string buttons = "buttons=[";
  // For example, two buttons give buttons=[a, b], with each title quoted.
  for (std::size_t i = 0; i < buttonTitles_.size(); ++i) buttons += (i ? ", " : "") + quoted(buttonTitles_[i]);
  out.push_back(buttons + "]");
  if (cancelIndex_ >= 0) out.push_back("cancel=" + std::to_string(cancelIndex_));
}

// AlertView ---------------------------------------------------------------------------------------

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : message_(std::move(message)),
      delegate_(std::move(delegate)),
      titleLabel_(Label::create()),
      messageLabel_(Label::create()) {
  // Titles are ordered cancel first, then the others. For example, cancel "No" with others "Yes"
  // and "Later" gives 0 No, 1 Yes, 2 Later, with cancelIndex_ set to 0.
  title_ = std::move(title);
  titleLabel_->setFont(Font::boldSystemFontOfSize(18));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setNumberOfLines(0);
  messageLabel_->setFont(Font::systemFontOfSize(16));
  messageLabel_->setTextAlignment(TextAlignment::Center);
  messageLabel_->setNumberOfLines(0);
  titleLabel_->setText(title_);
  messageLabel_->setText(message_);
  addSubview(titleLabel_);
  addSubview(messageLabel_);
  if (cancelButtonTitle) {
    buttonTitles_.push_back(*cancelButtonTitle);
    cancelIndex_ = 0;
  }
  for (auto& t : otherButtonTitles) buttonTitles_.push_back(std::move(t));
  rebuildButtons();
}

AlertView::~AlertView() = default;

void AlertView::setMessage(std::string message) {
  message_ = std::move(message);
  messageLabel_->setText(message_);
  setNeedsLayout();
}

// The labels hold their texts from the start, so that a subclass's layout can find them.
void AlertView::titleDidChange() { titleLabel_->setText(title_); }

int AlertView::firstOtherButtonIndex() const {
  // When cancel is at 0 the first other button is 1, and an alert with only a cancel button gives
  // -1. A cancel index moved elsewhere with setCancelButtonIndex makes this 0.
  const int first = cancelIndex_ == 0 ? 1 : 0;
  return first < numberOfButtons() ? first : -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
  style_ = style;
  // Each call replaces the fields, so any text typed in the old fields is lost.
  for (const auto& f : fields_) f->removeFromSuperview();
  fields_.clear();
  // Default makes no field, the two single-field styles make one, and LoginAndPasswordInput makes
  // two, of which only the second (i == 1) is secure.
  const int count = style == AlertViewStyle::Default ? 0 : style == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    auto field = TextField::create(Rect(0, 0, kAlertWidth - 2 * kMargin, 29));
    field->setBorderStyle(TextBorderStyle::Line);
    field->setKeyboardAppearance(KeyboardAppearance::Alert);
    const bool secure =
        style == AlertViewStyle::SecureTextInput || (style == AlertViewStyle::LoginAndPasswordInput && i == 1);
    field->setSecureTextEntry(secure);
    addSubview(field);
    fields_.push_back(field);
  }
  setNeedsLayout();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
  return index >= 0 && index < static_cast<int>(fields_.size()) ? fields_[static_cast<std::size_t>(index)] : nullptr;
}

void AlertView::show() {
  NS_ASSERT_MAIN_THREAD();
  if (visible_) return;
  // self keeps the alert alive through the delegate calls and the presentation.
  auto self = std::static_pointer_cast<AlertView>(shared_from_this());
  // The field being edited keeps the keyboard under the alert; a password there starts over.
  if (auto* field = dynamic_cast<TextField*>(currentFirstResponder()); field && !field->isDescendantOfView(this)) {
    field->editingWasInterrupted();
  }
  if (auto d = delegate_.lock()) d->willPresentAlertView(*this);
  present();
  if (auto d = delegate_.lock()) d->didPresentAlertView(*this);
}

void AlertView::showOwnedBy(const std::shared_ptr<View>& owner) {
  if (visible_) return;
  View::addWindowDepartureHandler(&AlertView::viewLeftWindow);
  // A null owner skips waiting and shows the alert at once with no owner, so viewLeftWindow never
  // closes it.
  if (owner && !owner->windowPointer()) {
    auto& waiting = shown().waiting;
    // Any earlier waiting entry for this alert is replaced, so the alert waits at most once.
    std::erase_if(waiting, [this](const auto& entry) { return entry.first.get() == this; });
    waiting.emplace_back(std::static_pointer_cast<AlertView>(shared_from_this()), owner);
    View::addWindowArrivalHandler(&AlertView::viewEnteredWindow);
    return;
  }
  owner_ = owner;
  show();
}

void AlertView::viewEnteredWindow(View& view) {
  auto& waiting = shown().waiting;
  // Entries whose owner has gone are dropped first; their alerts are released unseen unless
  // something else holds them. This also guarantees that the lock below yields a live owner.
  std::erase_if(waiting, [](const auto& entry) { return entry.second.expired(); });
  std::vector<std::pair<std::shared_ptr<AlertView>, std::shared_ptr<View>>> due;
  // Due alerts are collected before any is shown, because showOwnedBy edits waiting and cannot
  // safely run inside this erase_if.
  std::erase_if(waiting, [&](const auto& entry) {
    const auto owner = entry.second.lock();
    if (!owner->isDescendantOfView(&view) || !owner->windowPointer()) return false;
    due.emplace_back(entry.first, owner);
    return true;
  });
  // Each alert goes through showOwnedBy again; since its owner now has a window, this records
  // owner_ and shows the alert.
  for (const auto& [alert, owner] : due) alert->showOwnedBy(owner);
}

void AlertView::viewLeftWindow(View& view) {
  // visibleAlerts returns a copy, so dismissing an alert, which edits Shown, does not disturb this
  // loop.
  for (const auto& alert : visibleAlerts()) {
    const auto owner = alert->owner();
    if (!owner || !owner->isDescendantOfView(&view) || alert->pressing_) continue;
    // An alert without a cancel button is dismissed with index -1.
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
  }
}

bool ActionSheet::isOwnView(const View& view) const { return &view == titleLabel_.get(); }

// Text fields count as the alert's own views, so heldViews never reports them.
bool AlertView::isOwnView(const View& view) const {
  return &view == titleLabel_.get() || &view == messageLabel_.get() ||
         std::any_of(fields_.begin(), fields_.end(), [&](const auto& field) { return field.get() == &view; });
}

void AlertView::didChangeVisibility() {
  auto& list = shown().alerts;
  if (visible_) {
    list.push_back(std::static_pointer_cast<AlertView>(shared_from_this()));
  } else {
    std::erase_if(list, [this](const auto& a) { return a.get() == this; });
    // Clearing owner_ on dismissal makes owner() null for an alert that is no longer shown.
    owner_.reset();
  }
}

// Returns a copy, so callers may dismiss alerts while walking the list.
std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() { return shown().alerts; }

void AlertView::deliverClicked(int index) {
  if (auto d = delegate_.lock()) d->alertViewClickedButtonAtIndex(*this, index);
}
void AlertView::deliverWillDismiss(int index) {
  if (auto d = delegate_.lock()) d->alertViewWillDismissWithButtonIndex(*this, index);
}
void AlertView::deliverDidDismiss(int index) {
  if (auto d = delegate_.lock()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

void AlertView::layoutSubviews() {
  const double textWidth = kAlertWidth - 2 * kMargin;
  double y = 15;
  const Size titleSize = sizeWithFont(title_, titleLabel_->font(), Size{textWidth, 1e6});
  titleLabel_->setFrame(Rect(kMargin, y, textWidth, titleSize.height));
  // An empty title adds no gap. For example, a 22-point title followed by a 20-point message puts
  // the message at y 45 and the next row at y 73.
  y += titleSize.height + (title_.empty() ? 0 : 8);
  const Size messageSize = sizeWithFont(message_, messageLabel_->font(), Size{textWidth, 1e6});
  messageLabel_->setFrame(Rect(kMargin, y, textWidth, messageSize.height));
  y += messageSize.height + 8;
  for (const auto& field : fields_) {
    field->setFrame(Rect(kMargin, y, textWidth, 29));
    y += 29 + 8;
  }
  // Two buttons share a row; more stack one per row.
  const std::size_t n = buttons_.size();
  // For two buttons, w = (260 - 8) / 2 = 126, so the second button starts at x 146. Continuing the
  // example, the buttons end the rows at y 125, making the alert 132 points high.
  if (n == 2) {
    const double w = (textWidth - 8) / 2;
    buttons_[0]->setFrame(Rect(kMargin, y, w, kButtonHeight));
    buttons_[1]->setFrame(Rect(kMargin + w + 8, y, w, kButtonHeight));
    y += kButtonHeight + 8;
  } else {
    for (const auto& b : buttons_) {
      b->setFrame(Rect(kMargin, y, textWidth, kButtonHeight));
      y += kButtonHeight + 8;
    }
  }
  const double height = y + 7;
  const Rect screen = Screen::mainScreen()->bounds();
  // The alert is centred on the main screen, whatever its superview.
  const Rect frame((screen.width() - kAlertWidth) / 2, (screen.height() - height) / 2, kAlertWidth, height);
  if (this->frame() != frame) setFrame(frame);
}

void AlertView::describeProperties(std::vector<std::string>& out) const {
  ButtonPanel::describeProperties(out);
  if (!message_.empty()) out.push_back("message=" + quoted(message_));
}

// ActionSheet -------------------------------------------------------------------------------------

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : delegate_(std::move(delegate)), titleLabel_(Label::create()) {
  // Titles are ordered destructive first, then the others, then cancel. For example, Delete, Share
  // and Cancel get indices 0, 1 and 2, with cancelIndex_ set to 2.
  title_ = std::move(title);
  titleLabel_->setFont(Font::systemFontOfSize(13));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setText(title_);
  addSubview(titleLabel_);
  if (destructiveButtonTitle) {
    buttonTitles_.push_back(*destructiveButtonTitle);
    destructiveIndex_ = 0;
  }
  for (auto& t : otherButtonTitles) buttonTitles_.push_back(std::move(t));
  if (cancelButtonTitle) {
    buttonTitles_.push_back(*cancelButtonTitle);
    cancelIndex_ = static_cast<int>(buttonTitles_.size()) - 1;
  }
  rebuildButtons();
}

ActionSheet::~ActionSheet() = default;

int ActionSheet::firstOtherButtonIndex() const {
  // This skips both special indices, so a sheet holding only Delete and Cancel gives -1.
  for (int i = 0; i < numberOfButtons(); ++i) {
    if (i != destructiveIndex_ && i != cancelIndex_) return i;
  }
  return -1;
}

void ActionSheet::showIn(const std::shared_ptr<View>& view) {
  NS_ASSERT_MAIN_THREAD();
  if (visible_) return;
  auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
  // The host is recorded before presenting. A null view is allowed but leaves the sheet out of
  // viewLeftWindow's reach.
  shownIn_ = view;
  View::addWindowDepartureHandler(&ActionSheet::viewLeftWindow);
  if (auto d = delegate_.lock()) d->willPresentActionSheet(*this);
  present();
  if (auto d = delegate_.lock()) d->didPresentActionSheet(*this);
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) { showIn(view); }

void ActionSheet::viewLeftWindow(View& view) {
  for (const auto& sheet : visibleActionSheets()) {
    const auto shownIn = sheet->shownInView();
    // A sheet whose button is being pressed closes with that button, whatever its press shows.
    if (!shownIn || !shownIn->isDescendantOfView(&view) || sheet->pressing_) continue;
    // The screen it was shown in has gone (cleared, docked, covered): the sheet goes with it, as
    // when its cancel button is chosen, without animation.
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
  }
}

void ActionSheet::showFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool) {
  if (visible_) return;
  fromItem_ = item;
  // The bar item's custom view serves as the host view for departure checks; the animated flag is
  // ignored.
  showIn(item ? item->customView() : nullptr);
}

void ActionSheet::showFromRect(const Rect& rect, const std::shared_ptr<View>& view, bool) {
  if (visible_) return;
  fromRect_ = rect;
  showIn(view);
}

void ActionSheet::didChangeVisibility() {
  auto& list = shown().sheets;
  if (visible_) {
    list.push_back(std::static_pointer_cast<ActionSheet>(shared_from_this()));
    orientationObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
        UIApplicationDidChangeStatusBarOrientationNotification, [weak = weak_from_this()](const ns::Notification&) {
          if (const auto sheet = weak.lock()) {
            sheet->setNeedsLayout();
            sheet->layoutIfNeeded();
          }
        });
  } else {
    std::erase_if(list, [this](const auto& s) { return s.get() == this; });
    orientationObserver_.reset();
    // The host, rect and item are cleared on dismissal, so the accessors report them only while
    // the sheet is shown.
    shownIn_.reset();
    fromRect_.reset();
    fromItem_.reset();
  }
}

void ActionSheet::titleDidChange() { titleLabel_->setText(title_); }

// Returns a copy, as visibleAlerts does.
std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleActionSheets() { return shown().sheets; }

void ActionSheet::deliverClicked(int index) {
  if (auto d = delegate_.lock()) d->actionSheetClickedButtonAtIndex(*this, index);
}
void ActionSheet::deliverWillDismiss(int index) {
  if (auto d = delegate_.lock()) d->actionSheetWillDismissWithButtonIndex(*this, index);
}
void ActionSheet::deliverDidDismiss(int index) {
  if (auto d = delegate_.lock()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

void ActionSheet::layoutSubviews() {
  const Rect screen = Application::sharedApplication().interfaceBounds();
  const double width = screen.width();
  const double inner = width - 2 * 20;
  // For example, on a 320 by 480 interface with no title and three buttons, the buttons start at y
  // 16 and run to y 172. The sheet is then 180 points high, with its top at y 300.
  double y = title_.empty() ? 16 : 8;
  const Size titleSize = sizeWithFont(title_, titleLabel_->font(), Size{inner, 1e6});
  titleLabel_->setFrame(Rect(20, y, inner, titleSize.height));
  if (!title_.empty()) y += titleSize.height + 8;
  for (const auto& b : buttons_) {
    b->setFrame(Rect(20, y, inner, kButtonHeight));
    y += kButtonHeight + 8;
  }
  const double height = y + 8;
  const Rect frame(0, screen.height() - height, width, height);
  if (this->frame() != frame) setFrame(frame);
}

}  // namespace ui
