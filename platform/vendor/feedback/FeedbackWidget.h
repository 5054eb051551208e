#pragma once
// The feedback and help-desk widget: an outside component that shows its own screens (the
// knowledge base, a contact form) over a parent screen. The application gives it a configuration
// (the widget site and the application's consumer key and secret), a delegate that hears when the
// widget goes away, and a style sheet whose seven colour answers the widget reads when it opens.
//
// Nothing here reaches a help desk: the widget comes up as a plain screen presented over the
// parent (a title, the help desk's site and a "Close" button in the style sheet's colours), and
// every presentation is recorded with its parent, its configuration and the colours the style
// sheet gave. The person leaves it with its "Close" button (`close`). Main thread only;
// everything is reset with the singletons.
//
//   feedback::Widget::setDelegate(launcher);
//   feedback::Widget::setStyleSheet(std::make_shared<MyStyleSheet>());
//   feedback::Widget::presentModalForParent(parent, feedback::Config{site, key, secret});

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Secret.h"
#include "platform/ui/Color.h"
#include "platform/ui/ViewController.h"

namespace feedback {

// Where the widget's help desk lives and the application's OAuth consumer credentials.
struct Config {
  std::string site;
  ns::Secret key;
  ns::Secret secret;
};

// The widget's colours. The base class answers with the widget's own look; an application
// overrides the answers it wants to change.
class StyleSheet {
public:
  virtual ~StyleSheet() = default;
  virtual ui::Color backgroundColor() { return ui::Color::groupTableViewBackgroundColor(); }
  virtual ui::Color tableViewHeaderColor() { return ui::Color::groupTableViewBackgroundColor(); }
  virtual ui::Color primaryTextColor() { return ui::Color::blackColor(); }
  virtual ui::Color secondaryTextColor() { return ui::Color::grayColor(); }
  virtual ui::Color linkTextColor() { return ui::Color::rgb255(50, 79, 133); }
  virtual ui::Color labelTextColor() { return ui::Color::grayColor(); }
  virtual ui::Color navigationBarTintColor() { return ui::Color::rgb255(109, 132, 162); }
};

// The seven answers of a style sheet, in the order the widget asks them.
struct StyleAnswers {
  ui::Color background;
  ui::Color tableViewHeader;
  ui::Color primaryText;
  ui::Color secondaryText;
  ui::Color linkText;
  ui::Color labelText;
  ui::Color navigationBarTint;

  static StyleAnswers of(StyleSheet& sheet);
  bool operator==(const StyleAnswers&) const = default;
};

class Delegate {
public:
  virtual ~Delegate() = default;
  // The widget went away (the person closed it).
  virtual void feedbackWidgetDidDismiss() {}
};

// The widget's screen while it is up.
class WidgetViewController : public ui::ViewController {
public:
  static constexpr const char* kCloseTitle = "Close";
  static constexpr const char* kTitle = "Feedback & Help";

  WidgetViewController(Config config, StyleAnswers styles) : config_(std::move(config)), styles_(styles) {}
  const Config& config() const { return config_; }
  void viewDidLoad() override;

private:
  Config config_;
  StyleAnswers styles_;
};

// One opening of the widget, as recorded.
struct Presentation {
  std::weak_ptr<ui::ViewController> parent;
  Config config;
  StyleAnswers styles;
  std::weak_ptr<WidgetViewController> widget;
};

class Widget {
public:
  static void setDelegate(std::weak_ptr<Delegate> delegate);
  // Without a style sheet the widget uses the base class's answers.
  static void setStyleSheet(std::shared_ptr<StyleSheet> styleSheet);
  static std::shared_ptr<StyleSheet> styleSheet();

  // Reads the style sheet and presents the widget's screen over `parent`, animated. Recorded
  // even when the parent cannot present (it already presents another screen): the widget then
  // stays off screen, as the platform refuses the presentation.
  static void presentModalForParent(const std::shared_ptr<ui::ViewController>& parent, Config config);

  static std::vector<Presentation> presentations();
  // The widget's screen on show, if any.
  static std::shared_ptr<WidgetViewController> widgetOnShow();

  // The person closes the widget (its "Close" button). Its screen (when up) is dismissed, then
  // the delegate hears the dismissal; the callback comes even when no screen is up, as a late or
  // repeated callback of the outside component would.
  static void close();
  // Tests: the same as close, for a widget whose screen a test did not put on show.
  static void dismissForTesting() { close(); }
};

}  // namespace feedback
