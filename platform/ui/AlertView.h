#pragma once
// Alerts and action sheets. Nothing is animated: show() presents at once, and a person's press
// (pressButtonAtIndex, or tap() on one of the sheet's buttons) delivers, before it returns,
// clicked -> willDismiss -> didDismiss to the delegate; dismissWithClickedButtonIndex (the program's
// dismissal) delivers willDismiss -> didDismiss only, as on the platform. Shown alerts and sheets are
// kept alive by the kit until they are dismissed and can be listed (visibleAlerts, visibleActionSheets).
//
// Button indices follow the platform: an alert's cancel button comes first (index 0) when it has
// one, then the other buttons; an action sheet lists its destructive button first, then the others,
// then the cancel button.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"
#include "platform/ui/WorkAfter.h"

namespace ui {

class AlertView;
class ActionSheet;
class BarButtonItem;
class Button;
class Label;
class TextField;

class AlertViewDelegate {
public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewClickedButtonAtIndex(AlertView& alert, int buttonIndex) {}
  virtual void alertViewCancel(AlertView& alert) {}
  virtual void willPresentAlertView(AlertView& alert) {}
  virtual void didPresentAlertView(AlertView& alert) {}
  virtual void alertViewWillDismissWithButtonIndex(AlertView& alert, int buttonIndex) {}
  virtual void alertViewDidDismissWithButtonIndex(AlertView& alert, int buttonIndex) {}
  virtual bool alertViewShouldEnableFirstOtherButton(AlertView& alert) { return true; }
};

class ActionSheetDelegate {
public:
  virtual ~ActionSheetDelegate() = default;
  virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int buttonIndex) {}
  virtual void actionSheetCancel(ActionSheet& sheet) {}
  virtual void willPresentActionSheet(ActionSheet& sheet) {}
  virtual void didPresentActionSheet(ActionSheet& sheet) {}
  virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& sheet, int buttonIndex) {}
  virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int buttonIndex) {}
};

// What alerts and sheets share: a title, buttons by index, the cancel index, visibility and presses.
class ButtonPanel : public View {
public:
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  int addButtonWithTitle(std::string title);
  int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
  // "" for an index out of range.
  std::string buttonTitleAtIndex(int index) const;
  // The index of the first button with this title, or -1.
  int indexOfButtonWithTitle(const std::string& title) const;
  int cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(int index) { cancelIndex_ = index; }
  bool isVisible() const { return visible_; }
  // The button views, in index order (each one presses its index when tapped).
  std::shared_ptr<Button> buttonAtIndex(int index) const;
  // Whether a person is offered the button: its view is still in the panel and shows (an owner can
  // take a button out of the panel it presents).
  bool offersButtonAtIndex(int index) const;
  // What the panel's owner put in it beside the panel's own title, message, fields and buttons (a
  // sheet's grid of icons, a panel of information), in order.
  std::vector<std::shared_ptr<View>> heldViews() const;

  // A person's press of a button: nothing happens unless the panel is visible and the index exists.
  bool pressButtonAtIndex(int index);
  bool pressButtonWithTitle(const std::string& title);
  void dismissWithClickedButtonIndex(int index, bool animated);
  // Runs `then` once the panel has been dismissed, after its delegate heard it (whatever dismissed
  // it: a press, the program, the view it belongs to leaving its window), or at once when it is not
  // shown: for a screen that must wait until what lies over it has gone.
  void afterDismissal(std::function<void()> then);

  void describeProperties(std::vector<std::string>& out) const override;

protected:
  ButtonPanel() = default;
  void present();
  void rebuildButtons();
  // Makes the view of the button at `index` (the last title) and adds it.
  void addButtonView(int index);
  // The panel's own views other than its buttons (its title and message labels, its fields).
  virtual bool isOwnView(const View& view) const { return false; }
  virtual void deliverClicked(int index) = 0;
  virtual void deliverWillDismiss(int index) = 0;
  virtual void deliverDidDismiss(int index) = 0;
  virtual void didChangeVisibility() {}
  virtual void titleDidChange() {}
  std::vector<std::string> buttonTitles_;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::string title_;
  int cancelIndex_ = -1;
  bool visible_ = false;
  // While a person's press is delivered to the owner.
  bool pressing_ = false;
  WorkAfter afterDismissal_;
};

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// An alert in the middle of the screen: 284 points wide; the title (bold system font 18) and the
// message (system font 16) centred from the top, 12 points from the sides; a row of buttons
// (44 points high) at the bottom.
class AlertView : public ButtonPanel {
public:
  AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
            std::optional<std::string> cancelButtonTitle = std::nullopt,
            std::vector<std::string> otherButtonTitles = {});
  static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                           std::weak_ptr<AlertViewDelegate> delegate = {},
                                           std::optional<std::string> cancelButtonTitle = std::nullopt,
                                           std::vector<std::string> otherButtonTitles = {}) {
    return std::make_shared<AlertView>(std::move(title), std::move(message), std::move(delegate),
                                       std::move(cancelButtonTitle), std::move(otherButtonTitles));
  }
  ~AlertView() override;

  const std::string& message() const { return message_; }
  void setMessage(std::string message);
  std::weak_ptr<AlertViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // The first button after the cancel button, or -1.
  int firstOtherButtonIndex() const;
  AlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(AlertViewStyle style);
  std::shared_ptr<TextField> textFieldAtIndex(int index) const;
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<Label> messageLabel() const { return messageLabel_; }

  // Virtual so that alerts with extra work on showing (a prompt's field) do it on every road.
  virtual void show();
  // Shows the alert as part of `owner` (a sheet's view, a screen's): when that view leaves its
  // window (the sheet dismissed, or covered by a full-screen controller), the alert goes with it,
  // as by its cancel button's index, without animation. An alert whose button is being pressed is
  // left to close with that button. While the owner is in no window (its screen covered by a
  // player that came up since, or left), the alert waits and comes up once the owner is back on
  // show; an owner that goes away takes it along unseen.
  void showOwnedBy(const std::shared_ptr<View>& owner);
  // The view the alert belongs to, while shown.
  std::shared_ptr<View> owner() const { return owner_.lock(); }
  // Every alert on show, oldest first; the newest is the one on top.
  static std::vector<std::shared_ptr<AlertView>> visibleAlerts();

  void layoutSubviews() override;
  void describeProperties(std::vector<std::string>& out) const override;

protected:
  void deliverClicked(int index) override;
  void deliverWillDismiss(int index) override;
  void deliverDidDismiss(int index) override;
  void didChangeVisibility() override;
  void titleDidChange() override;
  bool isOwnView(const View& view) const override;

private:
  // A view left its window: every alert that belongs to it, or to a view inside it, closes.
  static void viewLeftWindow(View& view);
  // A view entered a window: the alerts waiting for it, or for a view inside it, come up.
  static void viewEnteredWindow(View& view);
  std::string message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::weak_ptr<View> owner_;
  AlertViewStyle style_ = AlertViewStyle::Default;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
  std::vector<std::shared_ptr<TextField>> fields_;
};

enum class ActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

// A sheet of buttons along the interface's bottom edge, as wide as the interface (the screen's
// height when the interface is turned to landscape), the title on top, one 44-point button per row
// with 8 points between rows. Its frame is in the interface's coordinates; while shown it is laid
// out again whenever the interface turns.
class ActionSheet : public ButtonPanel {
public:
  ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate = {},
              std::optional<std::string> cancelButtonTitle = std::nullopt,
              std::optional<std::string> destructiveButtonTitle = std::nullopt,
              std::vector<std::string> otherButtonTitles = {});
  static std::shared_ptr<ActionSheet> create(std::string title, std::weak_ptr<ActionSheetDelegate> delegate = {},
                                             std::optional<std::string> cancelButtonTitle = std::nullopt,
                                             std::optional<std::string> destructiveButtonTitle = std::nullopt,
                                             std::vector<std::string> otherButtonTitles = {}) {
    return std::make_shared<ActionSheet>(std::move(title), std::move(delegate), std::move(cancelButtonTitle),
                                         std::move(destructiveButtonTitle), std::move(otherButtonTitles));
  }
  ~ActionSheet() override;

  std::weak_ptr<ActionSheetDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
  int destructiveButtonIndex() const { return destructiveIndex_; }
  void setDestructiveButtonIndex(int index) { destructiveIndex_ = index; }
  int firstOtherButtonIndex() const;
  ActionSheetStyle actionSheetStyle() const { return style_; }
  void setActionSheetStyle(ActionSheetStyle style) { style_ = style; }

  // While shown, the sheet closes by its cancel button's index, without animation, when the view it
  // was shown in (or from) leaves its window: the screen it belongs to went (cleared, docked,
  // covered by a full-screen controller). A sheet whose button is being pressed is left to close
  // with that button.
  void showInView(const std::shared_ptr<View>& view);
  void showFromBarButtonItem(const std::shared_ptr<BarButtonItem>& item, bool animated);
  void showFromRect(const Rect& rect, const std::shared_ptr<View>& view, bool animated);
  // The view it was shown in (or from), while shown; the rectangle or bar item it was shown
  // from (a tablet shows such a sheet in a popover pointing at it).
  std::shared_ptr<View> shownInView() const { return shownIn_.lock(); }
  std::optional<Rect> shownFromRect() const { return fromRect_; }
  std::shared_ptr<BarButtonItem> shownFromBarButtonItem() const { return fromItem_.lock(); }
  static std::vector<std::shared_ptr<ActionSheet>> visibleActionSheets();

  void layoutSubviews() override;

protected:
  void deliverClicked(int index) override;
  void deliverWillDismiss(int index) override;
  void deliverDidDismiss(int index) override;
  void didChangeVisibility() override;
  void titleDidChange() override;
  bool isOwnView(const View& view) const override;

private:
  void showIn(const std::shared_ptr<View>& view);
  // A view left its window: every sheet shown in it, or in a view inside it, closes.
  static void viewLeftWindow(View& view);
  std::weak_ptr<ActionSheetDelegate> delegate_;
  int destructiveIndex_ = -1;
  ActionSheetStyle style_ = ActionSheetStyle::Automatic;
  std::weak_ptr<View> shownIn_;
  std::optional<Rect> fromRect_;
  std::weak_ptr<BarButtonItem> fromItem_;
  std::shared_ptr<Label> titleLabel_;
  ns::ObserverToken orientationObserver_;
};

}  // namespace ui
