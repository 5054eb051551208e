#pragma once
// Bar button items, navigation items and the navigation bar that shows them.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace ui {

class Button;
class Label;

enum class BarButtonItemStyle { Plain, Bordered, Done };
enum class BarButtonSystemItem {
  Done,
  Cancel,
  Edit,
  Save,
  Add,
  FlexibleSpace,
  FixedSpace,
  Compose,
  Reply,
  Action,
  Organize,
  Bookmarks,
  Search,
  Refresh,
  Stop,
  Camera,
  Trash,
  Play,
  Pause,
  Rewind,
  FastForward,
  Undo,
  Redo
};
enum class BarStyle { Default, Black, BlackTranslucent };
enum class BarMetrics { Default, LandscapePhone };

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
  using Action = std::function<void(BarButtonItem& sender)>;

  BarButtonItem() = default;
  // `target` is an identity only (compared, never dereferenced).
  static std::shared_ptr<BarButtonItem> withTitle(std::string title, BarButtonItemStyle style, const void* target,
                                                  Action action);
  static std::shared_ptr<BarButtonItem> withImage(std::shared_ptr<Image> image, BarButtonItemStyle style,
                                                  const void* target, Action action);
  static std::shared_ptr<BarButtonItem> withSystemItem(BarButtonSystemItem item, const void* target, Action action);
  static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  std::shared_ptr<Image> image() const { return image_; }
  void setImage(std::shared_ptr<Image> image);
  BarButtonItemStyle style() const { return style_; }
  void setStyle(BarButtonItemStyle style);
  // What a person is told the item is when it shows an image (a system item's name, or what its
  // maker names an image item): the finder reaches the item by it.
  const std::string& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(std::string label);
  std::optional<BarButtonSystemItem> systemItem() const { return systemItem_; }
  std::shared_ptr<View> customView() const { return customView_; }
  void setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }
  const void* target() const { return target_; }
  void setTarget(const void* target) { target_ = target; }
  const Action& action() const { return action_; }
  void setAction(Action action) { action_ = std::move(action); }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }
  double width() const { return width_; }
  void setWidth(double width) { width_ = width; }
  std::optional<Color> tintColor() const { return tintColor_; }
  void setTintColor(std::optional<Color> color) { tintColor_ = color; }
  // Spaces between a toolbar's items: shown as no view at all.
  bool isSpace() const;

  // A person's tap on the item: runs its action when enabled. (A custom view is tapped on its own
  // controls instead; press() on such an item runs its action too, when it has one.)
  bool press();

  // The view a bar shows the item as (its custom view, else the button a bar made for it), while
  // one does. A bar's button follows every later change of the title, image, style or enabled state.
  std::shared_ptr<View> viewOnShow() const;
  void showAs(const std::shared_ptr<Button>& button);

private:
  void updateButton() const;
  std::string title_;
  std::shared_ptr<Image> image_;
  BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
  std::optional<BarButtonSystemItem> systemItem_;
  std::shared_ptr<View> customView_;
  const void* target_ = nullptr;
  Action action_;
  bool enabled_ = true;
  int tag_ = 0;
  double width_ = 0;
  std::optional<Color> tintColor_;
  std::string accessibilityLabel_;
  std::weak_ptr<Button> button_;
};

class NavigationItem {
public:
  NavigationItem() = default;
  explicit NavigationItem(std::string title) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  std::shared_ptr<View> titleView() const { return titleView_; }
  void setTitleView(std::shared_ptr<View> view);
  std::shared_ptr<BarButtonItem> leftBarButtonItem() const { return left_; }
  void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  std::shared_ptr<BarButtonItem> rightBarButtonItem() const { return right_; }
  void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
  std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
  void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
  bool hidesBackButton() const { return hidesBackButton_; }
  void setHidesBackButton(bool hides, bool animated = false);
  const std::string& prompt() const { return prompt_; }
  void setPrompt(std::string prompt) { prompt_ = std::move(prompt); }

  // Called after every change (the navigation bar that shows the item refreshes itself).
  void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
  void changed() const {
    if (changed_) changed_();
  }
  std::string title_;
  std::shared_ptr<View> titleView_;
  std::shared_ptr<BarButtonItem> left_;
  std::shared_ptr<BarButtonItem> right_;
  std::shared_ptr<BarButtonItem> back_;
  bool hidesBackButton_ = false;
  std::string prompt_;
  std::function<void()> changed_;
};

// The bar at the top of a navigation controller: 44 points high. It shows the top item: its title
// view (or its title in a centred label, bold system font 20), its left item (or a back button
// titled after the item below, unless hidden), and its right item. Item views sit 5 points from the
// edges, centred vertically; items without a custom view appear as buttons that press the item.
class NavigationBar : public View {
public:
  static constexpr double kHeight = 44;
  explicit NavigationBar(Rect frame = {});

  // The top item and the item below it (for the back button).
  void setItems(std::shared_ptr<NavigationItem> top, std::shared_ptr<NavigationItem> back);
  std::shared_ptr<NavigationItem> topItem() const { return top_; }
  std::shared_ptr<NavigationItem> backItem() const { return back_; }
  // Pressing the back button (the navigation controller pops).
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
  std::shared_ptr<Button> backButton() const { return backButton_; }

  BarStyle barStyle() const { return barStyle_; }
  void setBarStyle(BarStyle style) { barStyle_ = style; }
  std::optional<Color> tintColor() const { return tintColor_; }
  void setTintColor(std::optional<Color> color) { tintColor_ = color; }
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool value) { translucent_ = value; }
  void setBackgroundImage(std::shared_ptr<Image> image, BarMetrics metrics = BarMetrics::Default);
  std::shared_ptr<Image> backgroundImage(BarMetrics metrics = BarMetrics::Default) const;

  // The views on show for the items (for tests).
  std::shared_ptr<View> leftItemView() const { return leftView_; }
  std::shared_ptr<View> rightItemView() const { return rightView_; }
  std::shared_ptr<View> titleItemView() const { return titleView_; }

  // A process-wide hook run after every insertion or re-ordering of a bar's subviews (not while it
  // runs itself): the application's bar category keeps its background view at the back with it.
  // Put back to none with the singletons (between tests).
  using SubviewOrderHook = std::function<void(NavigationBar& bar)>;
  static void setSubviewOrderHook(SubviewOrderHook hook);

  void refresh();
  void layoutSubviews() override;
  void didInsertSubview(View* subview) override;
  Size sizeThatFits(Size size) const override { return {size.width, kHeight}; }
  void drawRect(const Rect& rect) override;
  void describeProperties(std::vector<std::string>& out) const override;

private:
  std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);
  std::shared_ptr<NavigationItem> top_;
  std::shared_ptr<NavigationItem> back_;
  std::function<void()> backAction_;
  std::shared_ptr<Button> backButton_;
  std::shared_ptr<View> leftView_;
  std::shared_ptr<View> rightView_;
  std::shared_ptr<View> titleView_;
  // What the bar took off the title view's width to keep it clear of its buttons (given back at the
  // next layout, so that the view keeps its own width wherever there is room for it).
  std::weak_ptr<View> narrowedTitleView_;
  Float titleNarrowedBy_ = 0;
  std::shared_ptr<Label> titleLabel_;
  BarStyle barStyle_ = BarStyle::Default;
  std::optional<Color> tintColor_;
  bool translucent_ = false;
  std::shared_ptr<Image> backgroundDefault_;
  std::shared_ptr<Image> backgroundLandscape_;
  bool runningOrderHook_ = false;
};

}  // namespace ui
