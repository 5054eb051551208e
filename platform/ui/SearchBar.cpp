/*
 * Builds the search bar from a text field and a hidden Cancel button, and forwards the field's
 * editing events first to the bar's delegate and then to its search display controller. The
 * targets that the constructor adds to the field and the button are removed in the destructor.
 * Simulated actions check before acting that the bar is reachable (tapField, tapScopeButton) or
 * already editing (typeText, pressSearchButton). layoutSubviews narrows the field while Cancel
 * shows.
 */
#include "platform/ui/SearchBar.h"

#include <algorithm>

#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/Touch.h"

namespace ui {

namespace {

constexpr double kBarMargin = 5;
constexpr double kBarFieldTop = 7;
constexpr double kBarFieldHeight = 30;
constexpr double kBarCancelWidth = 60;

}  // namespace

// An empty frame becomes 320×44 at the same origin; the field's frame can read bounds() because
// the View base is built before the members.
SearchBar::SearchBar(Rect frame)
    : View(frame.isEmpty() ? Rect(frame.origin, Size{320, 44}) : frame),
      field_(TextField::create(Rect(kBarMargin, kBarFieldTop, bounds().width() - 2 * kBarMargin, kBarFieldHeight))),
      cancel_(Button::buttonWithType(ButtonType::RoundedRect)) {
  field_->setAutoresizingMask(AutoresizingFlexibleWidth);
  addSubview(field_);
  cancel_->setTitle("Cancel");
  cancel_->setHidden(true);
  cancel_->setAutoresizingMask(AutoresizingFlexibleLeftMargin);
  cancel_->addTarget(
      this, [this](Control&) { cancelButtonClicked(); }, ControlEventTouchUpInside);
  addSubview(cancel_);
  // Lays out at once so Cancel has its frame before the bar is ever resized.
  layoutSubviews();
  // The field's own events, however its editing begins, changes or ends.
  field_->addTarget(
      this,
      [this](Control&) {
        if (auto d = delegate_.lock()) d->searchBarTextDidBeginEditing(*this);
        // The display controller hears after the delegate; for it this event starts the search.
        if (auto display = this->display()) display->searchBarDidBeginEditing();
      },
      ControlEventEditingDidBegin);
  field_->addTarget(
      this,
      [this](Control&) {
        if (auto d = delegate_.lock()) d->searchBarTextDidEndEditing(*this);
      },
      ControlEventEditingDidEnd);
  field_->addTarget(
      this,
      [this](Control&) {
        if (auto d = delegate_.lock()) d->searchBarTextDidChange(*this, field_->text());
        if (auto display = this->display()) display->searchTextDidChange();
      },
      ControlEventEditingChanged);
}

SearchBar::~SearchBar() {
  field_->removeTarget(this);
  cancel_->removeTarget(this);
}

void SearchBar::setShowsCancelButton(bool shows, bool) {
  // An unchanged value returns early, without a relayout.
  if (shows == showsCancel_) return;
  showsCancel_ = shows;
  cancel_->setHidden(!shows);
  layoutSubviews();
}

void SearchBar::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  // Cancel takes its width plus one margin: on a 320-wide bar the field is 310 wide without it and
  // 245 with it, and Cancel sits at x 255.
  const double cancelRoom = showsCancel_ ? kBarCancelWidth + kBarMargin : 0;
  field_->setFrame(Rect(kBarMargin, kBarFieldTop, std::max(0.0, width - 2 * kBarMargin - cancelRoom), kBarFieldHeight));
  cancel_->setFrame(Rect(width - kBarMargin - kBarCancelWidth, kBarFieldTop, kBarCancelWidth, kBarFieldHeight));
}

// The bar's own field and buttons are parts of it: a finger reaches the bar when it lands on any.
bool SearchBar::reachable() const {
  // Hit-tests the bar's centre on screen, so a covered or off-screen bar answers false.
  auto landed = viewReachedByTouchAt(screenPointOf(*this, {bounds().midX(), bounds().midY()}));
  return landed && landed->isDescendantOfView(this);
}

bool SearchBar::becomeFirstResponder() {
  // Already editing: answers true without asking the delegate again.
  if (field_->isFirstResponder()) return true;
  auto keep = weak_from_this().lock();
  auto d = delegate_.lock();
  if (d && !d->searchBarShouldBeginEditing(*this)) return false;
  // The field then fires EditingDidBegin, which reaches the delegate and the display controller
  // through the constructor's target.
  return field_->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder() {
  auto keep = weak_from_this().lock();
  return field_->resignFirstResponder();
}

bool SearchBar::tapField() {
  if (!reachable()) return false;
  auto keep = weak_from_this().lock();
  return becomeFirstResponder();
}

bool SearchBar::typeText(const std::string& characters) {
  // Typing needs the field to be editing; the field's EditingChanged target reports each change.
  if (!field_->isFirstResponder()) return false;
  auto keep = weak_from_this().lock();
  return field_->typeText(characters);
}

bool SearchBar::pressSearchButton() {
  if (!field_->isFirstResponder()) return false;
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->searchBarSearchButtonClicked(*this);
  return true;
}

void SearchBar::cancelButtonClicked() {
  // Ignored while Cancel is hidden.
  if (!showsCancel_) return;
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock()) d->searchBarCancelButtonClicked(*this);
  if (auto display = this->display()) display->searchBarCancelled();
}

bool SearchBar::tapScopeButton(int index) {
  // Rejects a hidden scope bar, an index out of range or an unreachable bar; choosing the current
  // scope again answers true without callbacks.
  if (!showsScopeBar_ || index < 0 || index >= static_cast<int>(scopes_.size()) || !reachable()) return false;
  auto keep = weak_from_this().lock();
  if (index == scope_) return true;
  scope_ = index;
  if (auto d = delegate_.lock()) d->searchBarSelectedScopeButtonIndexDidChange(*this, index);
  if (auto display = this->display()) display->searchScopeDidChange();
  return true;
}

void SearchBar::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  out.push_back("text=\"" + field_->text() + "\"");
}

}  // namespace ui
