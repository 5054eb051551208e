#pragma once
// A one-line text field. Typing is a method call: typeText / deleteBackward / pressReturn / clear do
// what a person's keys do (asking the delegate first, sending the editing events, posting the text
// notifications); setText changes the text silently, as on the platform. A secure field that
// holds text when its editing begins again, or when an alert came over it while it kept the
// keyboard, loses that text at the first key pressed (the typed characters replace it; backspace
// empties it), as the platform's password fields do. A field that becomes first responder inside a
// scroll view is scrolled above the keyboard.
//
// Notifications (ns::NotificationCenter, sender = the field): "UITextFieldTextDidBeginEditingNotification",
// "UITextFieldTextDidChangeNotification", "UITextFieldTextDidEndEditingNotification".

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"

namespace ui {

inline constexpr std::string_view UITextFieldTextDidBeginEditingNotification =
    "UITextFieldTextDidBeginEditingNotification";
inline constexpr std::string_view UITextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr std::string_view UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

class TextField;

// A range of the text in UTF-16 code units, as the platform counts characters.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
};

class TextFieldDelegate {
public:
  virtual ~TextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(TextField& field) { return true; }
  virtual void textFieldDidBeginEditing(TextField& field) {}
  virtual bool textFieldShouldEndEditing(TextField& field) { return true; }
  virtual void textFieldDidEndEditing(TextField& field) {}
  virtual bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& replacement) {
    return true;
  }
  virtual bool textFieldShouldClear(TextField& field) { return true; }
  virtual bool textFieldShouldReturn(TextField& field) { return true; }
};

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class KeyboardType {
  Default,
  ASCIICapable,
  NumbersAndPunctuation,
  URL,
  NumberPad,
  PhonePad,
  NamePhonePad,
  EmailAddress,
  DecimalPad,
  Twitter
};
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class KeyboardAppearance { Default, Alert };
enum class TextAutocorrectionType { Default, No, Yes };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };

class TextField : public Control {
public:
  explicit TextField(Rect frame = {});
  static std::shared_ptr<TextField> create(Rect frame = {}) { return std::make_shared<TextField>(frame); }

  const std::string& text() const { return text_; }
  void setText(std::string text) {
    text_ = std::move(text);
    replaceOnFirstKey_ = false;
    setNeedsDisplay();
  }
  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(std::string placeholder) {
    placeholder_ = std::move(placeholder);
    setNeedsDisplay();
  }
  const Font& font() const { return font_; }
  void setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
  }
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
  }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
  }
  TextBorderStyle borderStyle() const { return borderStyle_; }
  void setBorderStyle(TextBorderStyle style) { borderStyle_ = style; }
  TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
  void setClearButtonMode(TextFieldViewMode mode) { clearButtonMode_ = mode; }
  bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
  void setClearsOnBeginEditing(bool value) { clearsOnBeginEditing_ = value; }
  std::shared_ptr<Image> background() const { return background_; }
  void setBackground(std::shared_ptr<Image> image) { background_ = std::move(image); }
  std::shared_ptr<View> leftView() const { return leftView_; }
  void setLeftView(std::shared_ptr<View> view) { leftView_ = std::move(view); }
  TextFieldViewMode leftViewMode() const { return leftViewMode_; }
  void setLeftViewMode(TextFieldViewMode mode) { leftViewMode_ = mode; }

  bool isSecureTextEntry() const { return secure_; }
  void setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
  }
  KeyboardType keyboardType() const { return keyboardType_; }
  void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
  ReturnKeyType returnKeyType() const { return returnKeyType_; }
  void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }
  KeyboardAppearance keyboardAppearance() const { return keyboardAppearance_; }
  void setKeyboardAppearance(KeyboardAppearance appearance) { keyboardAppearance_ = appearance; }
  TextAutocorrectionType autocorrectionType() const { return autocorrection_; }
  void setAutocorrectionType(TextAutocorrectionType type) { autocorrection_ = type; }
  TextAutocapitalizationType autocapitalizationType() const { return autocapitalization_; }
  void setAutocapitalizationType(TextAutocapitalizationType type) { autocapitalization_ = type; }

  std::weak_ptr<TextFieldDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }

  bool isEditing() const { return isFirstResponder(); }
  bool canBecomeFirstResponder() const override { return isEnabled(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // A person's keys (each needs the field to be editing; they answer whether the text changed).
  bool typeText(const std::string& characters);
  bool deleteBackward();
  bool clear();        // the clear button
  void pressReturn();  // asks textFieldShouldReturn, sends editing-did-end-on-exit
  // A tap: the field becomes first responder.
  void handleTap(Point point) override;
  // Something came over the field while it kept the keyboard (an alert refusing what was typed): as
  // when its editing begins again, a secure field that holds text loses it at the first key.
  void editingWasInterrupted() { replaceOnFirstKey_ = secure_ && !text_.empty() && isEditing(); }

  // The text a person sees: dots for secure entry, the placeholder while empty.
  std::string displayedText() const;
  void drawRect(const Rect& rect) override;
  void describeProperties(std::vector<std::string>& out) const override;

private:
  bool replace(TextRange range, const std::string& replacement);
  // As on the platform, the nearest scroll view that holds the field being edited scrolls it into
  // the part the keyboard leaves uncovered.
  void revealAboveKeyboard();
  std::string shownText() const;
  std::string text_;
  std::string placeholder_;
  Font font_ = Font::systemFontOfSize(12);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  TextBorderStyle borderStyle_ = TextBorderStyle::None;
  TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
  TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
  bool clearsOnBeginEditing_ = false;
  std::shared_ptr<Image> background_;
  std::shared_ptr<View> leftView_;
  bool secure_ = false;
  bool replaceOnFirstKey_ = false;  // a secure field whose editing began again over old text
  KeyboardType keyboardType_ = KeyboardType::Default;
  ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
  KeyboardAppearance keyboardAppearance_ = KeyboardAppearance::Default;
  TextAutocorrectionType autocorrection_ = TextAutocorrectionType::Default;
  TextAutocapitalizationType autocapitalization_ = TextAutocapitalizationType::Sentences;
  std::weak_ptr<TextFieldDelegate> delegate_;
};

// UTF-16 length of UTF-8 text, the platform's character count.
std::size_t utf16Length(std::string_view text);

}  // namespace ui
