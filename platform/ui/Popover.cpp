#include "platform/ui/Popover.h"

#include <algorithm>

#include "platform/foundation/Singleton.h"
#include "platform/ui/Touch.h"

namespace ui {

bool Toolbar::pressItemAtIndex(int index) {
  if (index < 0 || index >= static_cast<int>(items_.size())) return false;
  if (!touchAtPointReaches(*this, {bounds().midX(), bounds().midY()})) return false;
  auto item = items_[static_cast<std::size_t>(index)];
  return item->press();
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
  for (const auto& old : items_) {
    if (auto custom = old->customView(); custom && custom->superviewPointer() == this) custom->removeFromSuperview();
  }
  items_ = std::move(items);
  for (const auto& item : items_) {
    if (auto custom = item->customView()) addSubview(custom);
  }
}

void Toolbar::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  out.push_back("items=" + std::to_string(items_.size()));
}

namespace {

struct Shown {
  std::vector<std::shared_ptr<PopoverController>> list;
};

Shown& shown() {
  static ns::SingletonHolder<Shown> holder;
  return holder.get();
}

}  // namespace

PopoverController::PopoverController(std::shared_ptr<ViewController> content) : content_(std::move(content)) {}

void PopoverController::presentPopoverFromRect(const Rect& rect, const std::shared_ptr<View>& inView,
                                               unsigned arrowDirections, bool animated) {
  fromRect_ = rect;
  inView_ = inView;
  fromItem_.reset();
  arrows_ = arrowDirections;
  present(animated);
}

void PopoverController::presentPopoverFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item,
                                                        unsigned arrowDirections, bool animated) {
  fromRect_.reset();
  inView_.reset();
  fromItem_ = item;
  arrows_ = arrowDirections;
  present(animated);
}

void PopoverController::present(bool) {
  if (visible_) return;
  visible_ = true;
  shown().list.push_back(shared_from_this());
  if (content_) {
    content_->view()->setFrame(Rect(Point{}, contentSize_));
    content_->beginAppearanceTransition(true, false);
    content_->endAppearanceTransition();
  }
}

void PopoverController::dismissPopoverAnimated(bool) {
  if (!visible_) return;
  auto keep = shared_from_this();
  visible_ = false;
  std::erase(shown().list, keep);
  if (content_) {
    content_->beginAppearanceTransition(false, false);
    content_->endAppearanceTransition();
  }
}

bool PopoverController::tapOutside() {
  if (!visible_ || !touchesReachTheApplication()) return false;
  auto keep = shared_from_this();
  auto d = delegate_.lock();
  if (d && !d->popoverControllerShouldDismissPopover(*this)) return false;
  dismissPopoverAnimated(true);
  if (d) d->popoverControllerDidDismissPopover(*this);
  return true;
}

std::vector<std::shared_ptr<PopoverController>> PopoverController::visiblePopovers() { return shown().list; }

}  // namespace ui
