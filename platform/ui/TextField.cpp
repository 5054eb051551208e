/*
 * Implements a single-line text field. Focus changes go through delegate checks, control events,
 * notifications and the shared keyboard. Edits are expressed as UTF-16 ranges and mapped onto the
 * UTF-8 text. A secure field shows dots, and its first key after focus replaces the whole text.
 */
#include "platform/ui/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextBoundaries.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

namespace ui {

namespace {

// UTF-8 byte offset of a UTF-16 position (clamped to the end).
std::size_t byteOffset(const std::string& text, std::size_t utf16Position) {
  // Walks one UTF-8 sequence at a time, sized by its lead byte. A four-byte sequence counts as two
  // UTF-16 units, and any other byte counts as one. E.g. in "éx", position 1 maps to byte 2.
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < text.size() && units < utf16Position) {
    const auto b = static_cast<unsigned char>(text[i]);
    const std::size_t length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 1;
    units += length == 4 ? 2 : 1;
    i = std::min(text.size(), i + length);
  }
  return i;
}

// While focus moves from one field to another the keyboard stays up.
bool gFocusMoving = false;

}  // namespace

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  // Code points from U+10000 up take a surrogate pair, so they count as two units.
  for (char32_t c : decodeUtf8(text)) units += c >= 0x10000 ? 2 : 1;
  return units;
}

TextField::TextField(Rect frame) : Control(frame) {}

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  // Holds a strong reference so that delegate callbacks that drop the field cannot destroy it
  // mid-call.
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  // During this call, the field that loses focus sees the flag in its resignFirstResponder and
  // leaves the keyboard up.
  gFocusMoving = true;
  const bool became = Control::becomeFirstResponder();
  gFocusMoving = false;
  if (!became) return false;
  if (clearsOnBeginEditing_) text_.clear();
  // A secure field that already has text arms the replace-on-first-key mode that typeText and
  // deleteBackward check.
  replaceOnFirstKey_ = secure_ && !text_.empty();
  if (auto d = delegate_.lock()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEventEditingDidBegin);
  ns::NotificationCenter::defaultCenter().post(UITextFieldTextDidBeginEditingNotification, this);
  Keyboard::shared().show();
  revealAboveKeyboard();
  setNeedsDisplay();
  return true;
}

void TextField::revealAboveKeyboard() {
  for (View* v = superviewPointer(); v; v = v->superviewPointer()) {
    auto* scroll = dynamic_cast<ScrollView*>(v);
    // Only the nearest ancestor that scrolls is adjusted; the loop returns after it.
    if (!scroll || !scroll->isScrollEnabled()) continue;
    const Rect visible = Keyboard::shared().uncoveredPartOf(*scroll, scroll->bounds());
    const Rect field = convertRectToView(bounds(), scroll);
    const Point offset = scroll->contentOffset();
    double y = offset.y;
    // Scrolls down just enough to bring the field's bottom above the keyboard. If the field's top
    // would then fall above the uncovered area, its top is used as the offset instead.
    if (field.maxY() > visible.maxY()) y += field.maxY() - visible.maxY();
    if (field.minY() < visible.minY() + (y - offset.y)) y = field.minY();
    y = std::clamp(y, scroll->minimumContentOffset().y,
                   std::max(scroll->minimumContentOffset().y, scroll->maximumContentOffset().y));
    // Changes under half a point are not worth a scroll.
    if (std::abs(y - offset.y) >= 0.5) scroll->setContentOffset({offset.x, y}, true);
    return;
  }
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = weak_from_this().lock();
  if (auto d = delegate_.lock(); d && !d->textFieldShouldEndEditing(*this)) return false;
  Control::resignFirstResponder();
  replaceOnFirstKey_ = false;
  if (auto d = delegate_.lock()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEventEditingDidEnd);
  ns::NotificationCenter::defaultCenter().post(UITextFieldTextDidEndEditingNotification, this);
  // Skipped while focus is moving to another field, so the keyboard does not hide and reappear.
  if (!gFocusMoving) Keyboard::shared().hide();
  setNeedsDisplay();
  return true;
}

bool TextField::replace(TextRange range, const std::string& replacement) {
  if (!isEditing()) return false;
  if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, range, replacement)) return false;
  // Both ends are clamped to the end of the text, so a range running past it stops at the last
  // byte.
  const std::size_t from = byteOffset(text_, range.location);
  const std::size_t to = byteOffset(text_, range.location + range.length);
  text_.replace(from, to - from, replacement);
  sendActionsForControlEvents(ControlEventEditingChanged);
  ns::NotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, this);
  setNeedsDisplay();
  return true;
}

bool TextField::typeText(const std::string& characters) {
  // The first key of a secure session replaces everything it held; later keys append at the end.
  if (replaceOnFirstKey_ && isEditing()) {
    replaceOnFirstKey_ = false;
    return replace({0, utf16Length(text_)}, characters);
  }
  return replace({utf16Length(text_), 0}, characters);
}

bool TextField::deleteBackward() {
  if (replaceOnFirstKey_ && isEditing()) {
    replaceOnFirstKey_ = false;
    return replace({0, utf16Length(text_)}, "");
  }
  if (text_.empty()) return false;
  // One press deletes the last character a person sees, however many code points make it up.
  const std::size_t lastUnits = utf16Length(std::string_view(text_).substr(ns::lastCharacterStart(text_)));
  // E.g. "a" followed by an emoji: lastUnits 2, length 3, so the range {1, 2} is removed.
  const std::size_t length = utf16Length(text_);
  return replace({length - lastUnits, lastUnits}, "");
}

bool TextField::clear() {
  if (!isEditing()) return false;
  // Unlike replace, this does not consult shouldChangeCharactersInRange.
  if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this)) return false;
  text_.clear();
  replaceOnFirstKey_ = false;
  sendActionsForControlEvents(ControlEventEditingChanged);
  ns::NotificationCenter::defaultCenter().post(UITextFieldTextDidChangeNotification, this);
  setNeedsDisplay();
  return true;
}

void TextField::pressReturn() {
  if (!isEditing()) return;
  auto keep = weak_from_this().lock();
  // The delegate's answer is ignored; the exit event is sent either way.
  if (auto d = delegate_.lock()) d->textFieldShouldReturn(*this);
  sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
}

void TextField::handleTap(Point) { becomeFirstResponder(); }

// What the field shows of its text: a dot per character for secure entry.
std::string TextField::shownText() const {
  if (!secure_) return text_;
  std::string dots;
  // One dot per code point, so a character made of several code points shows several dots.
  for (std::size_t i = 0, n = decodeUtf8(text_).size(); i < n; ++i) dots += "\u2022";
  return dots;
}

// An empty text shows the placeholder instead.
std::string TextField::displayedText() const { return text_.empty() ? placeholder_ : shownText(); }

void TextField::drawRect(const Rect&) {
  auto* context = currentContext();
  if (!context) return;
  const std::string shown = displayedText();
  if (shown.empty()) return;
  context->saveState();
  // The placeholder is drawn in light grey, and real text in the text color.
  context->setFillColor(text_.empty() ? Color::white(0.7) : textColor_);
  // The single line is centred vertically, and anything wider than the field is clipped.
  const Float height = std::ceil(font_.lineHeight());
  context->drawText(shown, Rect(0, (bounds().height() - height) / 2, bounds().width(), height), font_,
                    LineBreakMode::Clip, alignment_);
  context->restoreState();
}

void TextField::describeProperties(std::vector<std::string>& out) const {
  Control::describeProperties(out);
  if (!isEnabled()) out.emplace_back("disabled");
  if (isEditing()) out.emplace_back("editing");
  // Secure text appears here as dots, never as the plain text.
  out.push_back("text=" + quoted(shownText()));
  if (!placeholder_.empty()) out.push_back("placeholder=" + quoted(placeholder_));
}

}  // namespace ui
