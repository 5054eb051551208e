#pragma once
// A search bar: a text field with placeholder and prompt, optional cancel button and scope buttons,
// and its delegate. The cancel button is a button of the bar titled "Cancel" at its right end (the
// field narrows to make room while it shows): a person's touch on it tells the delegate
// cancelButtonClicked. Other actions are method calls: tapField (asks shouldBeginEditing, then
// the field becomes first responder and the delegate hears textDidBeginEditing), typeText (each
// change: textDidChange), pressSearchButton, tapScopeButton (selectedScopeButtonIndexDidChange). The delegate hears
// textDidEndEditing whenever the field stops being first responder, however that comes about. Setting the text by
// program tells the delegate nothing. A search display controller over the bar (SearchDisplayController.h) hears the
// same events after the delegate.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextField.h"

namespace ui {

class SearchBar;
class SearchDisplayController;

class SearchBarDelegate {
public:
  virtual ~SearchBarDelegate() = default;
  virtual bool searchBarShouldBeginEditing(SearchBar& bar) { return true; }
  virtual void searchBarTextDidBeginEditing(SearchBar& bar) {}
  virtual void searchBarTextDidEndEditing(SearchBar& bar) {}
  virtual void searchBarTextDidChange(SearchBar& bar, const std::string& text) {}
  virtual void searchBarSearchButtonClicked(SearchBar& bar) {}
  virtual void searchBarCancelButtonClicked(SearchBar& bar) {}
  virtual void searchBarSelectedScopeButtonIndexDidChange(SearchBar& bar, int index) {}
};

class SearchBar : public View {
public:
  explicit SearchBar(Rect frame = {});
  static std::shared_ptr<SearchBar> create(Rect frame = {}) { return std::make_shared<SearchBar>(frame); }
  ~SearchBar() override;

  std::weak_ptr<SearchBarDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
  std::string text() const { return field_->text(); }
  void setText(std::string text) { field_->setText(std::move(text)); }
  std::string placeholder() const { return field_->placeholder(); }
  void setPlaceholder(std::string placeholder) { field_->setPlaceholder(std::move(placeholder)); }
  const std::string& prompt() const { return prompt_; }
  void setPrompt(std::string prompt) { prompt_ = std::move(prompt); }
  bool showsCancelButton() const { return showsCancel_; }
  void setShowsCancelButton(bool shows, bool animated = false);
  std::shared_ptr<Button> cancelButton() const { return cancel_; }
  const std::vector<std::string>& scopeButtonTitles() const { return scopes_; }
  void setScopeButtonTitles(std::vector<std::string> titles) { scopes_ = std::move(titles); }
  int selectedScopeButtonIndex() const { return scope_; }
  void setSelectedScopeButtonIndex(int index) { scope_ = index; }
  bool showsScopeBar() const { return showsScopeBar_; }
  void setShowsScopeBar(bool shows) { showsScopeBar_ = shows; }
  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle style) { barStyle_ = style; }
  std::optional<Color> tintColor() const { return tint_; }
  void setTintColor(std::optional<Color> color) { tint_ = color; }
  // The text field inside the bar (screens set its keyboard appearance).
  std::shared_ptr<TextField> searchField() const { return field_; }

  bool isFirstResponder() const { return field_->isFirstResponder(); }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  bool tapField();
  bool typeText(const std::string& characters);
  bool pressSearchButton();
  bool tapScopeButton(int index);

  void layoutSubviews() override;
  void describeProperties(std::vector<std::string>& out) const override;

private:
  void cancelButtonClicked();
  friend class SearchDisplayController;
  bool reachable() const;
  std::shared_ptr<SearchDisplayController> display() const { return display_.lock(); }
  std::weak_ptr<SearchDisplayController> display_;
  std::shared_ptr<TextField> field_;
  std::shared_ptr<Button> cancel_;
  std::weak_ptr<SearchBarDelegate> delegate_;
  std::string prompt_;
  bool showsCancel_ = false;
  std::vector<std::string> scopes_;
  int scope_ = 0;
  bool showsScopeBar_ = false;
  BarStyle barStyle_ = BarStyle::Default;
  std::optional<Color> tint_;
};

}  // namespace ui
