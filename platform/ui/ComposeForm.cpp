/*
 * Builds the layout shared by the compose sheets and the helpers their controllers call. Form is a
 * ScrollView whose content grows down to its lowest subview. On keyboard show and hide, on
 * orientation change, when one of its text fields starts editing and when it is resized, it sets
 * its bottom inset to the height the keyboard covers and scrolls the first-responder subview into
 * what stays visible. The add functions each place one view on a root at a given y, using fixed
 * margins and a caption column; most of them stretch with the root's width. Rows added to a form
 * refit its content through didAddSubview. The remaining functions parse and check recipient text,
 * find the topmost presented controller, end a sheet, and hold back sending while the device is
 * offline.
 */
#include "platform/ui/ComposeForm.h"

#include <algorithm>

#include "platform/foundation/DeviceNetwork.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ui::compose {

namespace {

// Gap between the root's edges and the rows, and between the corner count and the body's edges.
constexpr double kMargin = 8;
// Fields and read-only texts start right of this column, at kMargin + kCaptionWidth = 72.
constexpr double kCaptionWidth = 64;

std::string trimmed(const std::string& text) {
  const auto begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

// A one-row gray caption in the left column; it has no autoresizing mask, so it stays put while
// the field beside it stretches.
std::shared_ptr<Label> addCaption(View& root, double y, const std::string& caption) {
  auto label = Label::create(Rect(kMargin, y, kCaptionWidth, kRowHeight));
  label->setText(caption);
  label->setTextColor(Color::grayColor());
  label->setFont(Font::systemFontOfSize(15));
  root.addSubview(label);
  return label;
}

}  // namespace

// The form stretches both ways with its superview; fitting here, with no subviews yet, makes the
// content exactly the frame's size.
Form::Form(Rect frame) : ScrollView(frame) {
  setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  fitContent();
}

// Height is the larger of the visible height and the lowest subview's bottom, so a short form
// still fills its bounds. Example: bounds 416 high with the body ending at 480 gives 480. Width
// always follows the bounds.
void Form::fitContent() {
  double bottom = bounds().height();
  for (const auto& subview : subviews()) bottom = std::max(bottom, subview->frame().maxY());
  setContentSize(Size(bounds().width(), bottom));
}

// weakFrom needs a shared owner, so this runs after make_shared (see addForm). The three
// registrations are bound weakly to the form, and their tokens are kept in observers_ for as long
// as the form keeps them.
void Form::followKeyboard() {
  auto& center = ns::NotificationCenter::defaultCenter();
  const auto weak = ns::weakFrom(this);
  for (const auto name : {UIKeyboardDidShowNotification, UIKeyboardDidHideNotification,
                          UIApplicationDidChangeStatusBarOrientationNotification}) {
    observers_.push_back(center.addObserver(name, ns::bindWeak(weak, &Form::keepEditedFieldInView)));
  }
}

// Each added subview refits the content, so rows added from the top down extend the scrolling area
// as they arrive.
void Form::didAddSubview(View* subview) {
  ScrollView::didAddSubview(subview);
  fitContent();
  // A field that starts editing while the keyboard is already up (To, then Body) gets no keyboard
  // notification: its own start brings it into view.
  if (auto* field = dynamic_cast<TextField*>(subview)) {
    field->addTarget(this, ns::bindWeak(ns::weakFrom(this), &Form::keepEditedFieldInView), ControlEventEditingDidBegin);
  }
}

// The rows and the body have already resized with the bounds, so the content is refitted before
// the edited field is scrolled again.
void Form::boundsSizeDidChange(Size oldSize) {
  ScrollView::boundsSizeDidChange(oldSize);
  fitContent();  // the rows have followed the new size (the body stretches)
  keepEditedFieldInView();
}

// Example: bounds 416 high with 216 covered leaves 200 shown and sets inset.bottom to 216. A body
// spanning 88 to 408 with the offset at 0 ends past 200, so the offset becomes 208. Its top, 88,
// is then above 208, so the offset becomes 88 and the body's top shows.
void Form::keepEditedFieldInView() {
  // What the keyboard covers along the form's bottom becomes room to scroll into.
  const Rect shown = Keyboard::shared().uncoveredPartOf(*this, bounds());
  const double covered = bounds().height() - shown.height();
  auto inset = contentInset();
  inset.bottom = covered;
  setContentInset(inset);

  // Only direct subviews are searched, and the last first responder found wins. With none (for
  // example once the keyboard hides), only the clamp below acts.
  std::shared_ptr<View> edited;
  for (const auto& subview : subviews()) {
    if (subview->isFirstResponder()) edited = subview;
  }
  Point offset = contentOffset();
  if (edited) {
    const Rect field = edited->frame();
    if (field.maxY() > offset.y + shown.height()) offset.y = field.maxY() - shown.height();
    if (field.minY() < offset.y) offset.y = field.minY();  // taller than what shows: its top
  }
  const Point lowest = minimumContentOffset(), highest = maximumContentOffset();
  // Clamping keeps the offset within the range the new inset allows; when the inset drops back to
  // 0, this pulls the content back down. The offset is set only when it changed.
  offset.y = std::clamp(offset.y, lowest.y, highest.y);
  if (offset.y != contentOffset().y) setContentOffset(offset);
}

// Spans the root from `top` to its bottom. followKeyboard comes after make_shared because it takes
// a weak reference from the shared owner.
std::shared_ptr<Form> addForm(View& root, double top) {
  auto form = std::make_shared<Form>(Rect(0, top, root.bounds().width(), root.bounds().height() - top));
  form->setBackgroundColor(Color::whiteColor());
  form->followKeyboard();
  root.addSubview(form);
  return form;
}

// Full-width bar of NavigationBar::kHeight at the root's top; it is added to the root before its
// items are set.
std::shared_ptr<NavigationBar> addBar(View& root, const std::shared_ptr<NavigationItem>& item) {
  auto bar = std::make_shared<NavigationBar>(Rect(0, 0, root.bounds().width(), NavigationBar::kHeight));
  bar->setAutoresizingMask(AutoresizingFlexibleWidth);
  root.addSubview(bar);
  bar->setItems(item, nullptr);
  return bar;
}

// The field fills the rest of the row. Example: a root 320 wide gives 320 - 72 - 8 = 240. The
// accessibility label is the name the finder looks the field up by.
std::shared_ptr<TextField> addLabelledField(View& root, double y, const std::string& caption, const std::string& name,
                                            std::string text) {
  addCaption(root, y, caption);
  const double x = kMargin + kCaptionWidth;
  auto field = TextField::create(Rect(x, y, root.bounds().width() - x - kMargin, kRowHeight));
  field->setAutoresizingMask(AutoresizingFlexibleWidth);
  field->setFont(Font::systemFontOfSize(15));
  field->setAccessibilityLabel(name);
  field->setText(std::move(text));
  root.addSubview(field);
  return field;
}

// Same geometry as a labelled field, but a blue label that cannot be edited.
std::shared_ptr<Label> addLabelledText(View& root, double y, const std::string& caption, std::string text) {
  addCaption(root, y, caption);
  const double x = kMargin + kCaptionWidth;
  auto label = Label::create(Rect(x, y, root.bounds().width() - x - kMargin, kRowHeight));
  label->setAutoresizingMask(AutoresizingFlexibleWidth);
  label->setFont(Font::systemFontOfSize(15));
  label->setTextColor(Color::blueColor());
  label->setText(std::move(text));
  root.addSubview(label);
  return label;
}

std::shared_ptr<TextField> addBody(View& root, double y, const std::string& name, std::string text) {
  // The body reaches down to kMargin above the root's bottom, but is never shorter than one row.
  // Example: root 416 high at y 88 gives 320; at y 400 it gives 44.
  const double height = std::max(kRowHeight, root.bounds().height() - y - kMargin);
  auto body = TextField::create(Rect(kMargin, y, root.bounds().width() - 2 * kMargin, height));
  body->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  body->setFont(Font::systemFontOfSize(15));
  body->setAccessibilityLabel(name);
  body->setText(std::move(text));
  root.addSubview(body);
  return body;
}

// Placed from the body's frame, inside its lower-right corner. The flexible left and top margins
// keep it pinned there while the body stretches. It must be added after the body.
std::shared_ptr<Label> addCornerCount(View& root, const View& body) {
  constexpr double kWidth = 48, kHeight = 20;
  const Rect corner = body.frame();
  auto count =
      Label::create(Rect(corner.maxX() - kWidth - kMargin, corner.maxY() - kHeight - kMargin, kWidth, kHeight));
  count->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleTopMargin);
  count->setFont(Font::systemFontOfSize(13));
  count->setTextAlignment(TextAlignment::Right);
  count->setTextColor(Color::grayColor());
  root.addSubview(count);
  return count;
}

std::vector<std::string> addressesIn(const std::string& text) {
  std::vector<std::string> addresses;
  std::string current;
  const auto flush = [&] {
    if (auto address = trimmed(current); !address.empty()) addresses.push_back(std::move(address));
    current.clear();
  };
  for (const char c : text) {
    if (c == ',' || c == ';') {
      flush();
    } else {
      current += c;
    }
  }
  flush();
  return addresses;
}

bool isMailAddress(const std::string& text) {
  const auto at = text.find('@');
  if (at == std::string::npos || at == 0 || text.find('@', at + 1) != std::string::npos) return false;
  for (const unsigned char c : text) {
    if (c <= ' ' || c == 0x7f ||
        std::string_view("\"(),:;<>[\\]").find(static_cast<char>(c)) != std::string_view::npos) {
      return false;
    }
  }
  const std::string_view domain = std::string_view(text).substr(at + 1);
  std::size_t dots = 0;
  // dots counts the domain's labels less one. A label that is empty or has a hyphen at either end
  // fails. Examples: "b.c" gives 1; "b" gives 0 and fails; "b..c" and a bare trailing "@" fail on
  // an empty label.
  for (std::size_t start = 0;; ++dots) {
    const auto dot = domain.find('.', start);
    const std::string_view label = domain.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (label.empty() || label.front() == '-' || label.back() == '-') return false;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return dots >= 1;
}

// Joins with ", " between entries; no addresses give "".
std::string joinAddresses(const std::vector<std::string>& addresses) {
  std::string joined;
  for (const auto& address : addresses) joined += (joined.empty() ? "" : ", ") + address;
  return joined;
}

// Follows the chain of presented controllers from the key window's root down to the last one.
std::shared_ptr<ViewController> frontMostController() {
  const auto window = Window::keyWindow();
  auto controller = window ? window->rootViewController() : nullptr;
  while (controller && controller->presentedViewController()) controller = controller->presentedViewController();
  return controller;
}

// With no presenter, `then` runs now and the function returns. Otherwise `then` runs from the
// dismissal's completion, after the animation.
void closeThen(ViewController& sheet, ns::OnceCallback<void()> then) {
  if (!sheet.presentingViewController()) return then.run();
  // The dismissal's completion is copyable; the callback it runs once is not.
  auto held = std::make_shared<ns::OnceCallback<void()>>(std::move(then));
  sheet.dismissViewControllerAnimated(true, [held] { held->run(); });
}

// Online: true, and no alert is shown. Offline: the alert is shown, owned by the sheet's view, and
// the caller must stop on false.
bool canSendOrTell(ViewController& sheet, const std::string& title, const std::string& message,
                   std::weak_ptr<AlertViewDelegate> delegate) {
  if (!ns::DeviceNetwork::isOffline()) return true;
  AlertView::create(title, message, std::move(delegate), "OK")->showOwnedBy(sheet.view());
  return false;
}

}  // namespace ui::compose
