/*
 * Keeps the widget's process-wide state in one singleton that every static Widget call reads or
 * writes. presentModalForParent copies the style sheet's colours into both a new screen and the
 * presentation record, then presents the screen. viewDidLoad builds the screen from those copied
 * colours. close dismisses whatever widgetOnShow reports, then tells the delegate.
 */
#include "platform/vendor/feedback/FeedbackWidget.h"

#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace feedback {

namespace {

struct WidgetState {
  std::weak_ptr<Delegate> delegate;
  std::shared_ptr<StyleSheet> styleSheet;
  std::vector<Presentation> presentations;
  // Weak, so it never keeps a screen alive: once nothing else holds the presented screen,
  // widgetOnShow finds nothing.
  std::weak_ptr<WidgetViewController> onShow;
};

WidgetState& state() {
  static ns::SingletonHolder<WidgetState> holder;
  return holder.get();
}

}  // namespace

// Each of the seven colours is asked for once, in the order the fields are written, since braced
// initialisers run left to right.
StyleAnswers StyleAnswers::of(StyleSheet& sheet) {
  return StyleAnswers{
      .background = sheet.backgroundColor(),
      .tableViewHeader = sheet.tableViewHeaderColor(),
      .primaryText = sheet.primaryTextColor(),
      .secondaryText = sheet.secondaryTextColor(),
      .linkText = sheet.linkTextColor(),
      .labelText = sheet.labelTextColor(),
      .navigationBarTint = sheet.navigationBarTintColor(),
  };
}

void Widget::setDelegate(std::weak_ptr<Delegate> delegate) {
  NS_ASSERT_MAIN_THREAD();
  state().delegate = std::move(delegate);
}

void Widget::setStyleSheet(std::shared_ptr<StyleSheet> styleSheet) {
  NS_ASSERT_MAIN_THREAD();
  state().styleSheet = std::move(styleSheet);
}

std::shared_ptr<StyleSheet> Widget::styleSheet() { return state().styleSheet; }

void Widget::presentModalForParent(const std::shared_ptr<ui::ViewController>& parent, Config config) {
  NS_ASSERT_MAIN_THREAD();
  auto& widgetState = state();
  StyleSheet plain;
  // A local base-class sheet stands in when none is set. Only the copied colours leave this call,
  // so a sheet set later does not recolour a screen already made.
  StyleSheet& sheet = widgetState.styleSheet ? *widgetState.styleSheet : plain;
  const StyleAnswers styles = StyleAnswers::of(sheet);
  auto widget = std::make_shared<WidgetViewController>(config, styles);
  // The record is made before the parent check, so a presentation with no parent still appears in
  // presentations().
  widgetState.presentations.push_back(
      Presentation{.parent = parent, .config = std::move(config), .styles = styles, .widget = widget});
  if (!parent) {
    ns::log(ns::LogLevel::Warning, "feedback widget: no parent to present over");
    return;
  }
  // Set even when the parent then refuses the presentation; widgetOnShow filters that case out
  // through presentingViewController.
  widgetState.onShow = widget;
  parent->presentViewController(widget, true);
}

std::vector<Presentation> Widget::presentations() { return state().presentations; }

std::shared_ptr<WidgetViewController> Widget::widgetOnShow() {
  auto widget = state().onShow.lock();
  return widget && widget->presentingViewController() ? widget : nullptr;
}

void WidgetViewController::viewDidLoad() {
  auto root = view();
  root->setBackgroundColor(styles_.background);
  const double width = root->bounds().width();
  auto bar = ui::View::create(ui::Rect(0, 0, width, 64));
  bar->setBackgroundColor(styles_.navigationBarTint);
  bar->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
  root->addSubview(bar);
  // The title keeps 80 points clear on each side for the close button; on a 320-wide view it runs
  // from x 80 to 240.
  auto title = ui::Label::create(ui::Rect(80, 20, width - 160, 44));
  title->setText(kTitle);
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
  bar->addSubview(title);
  auto close = ui::Button::buttonWithType(ui::ButtonType::Custom);
  close->setFrame(ui::Rect(8, 20, 64, 44));
  close->setTitle(std::string(kCloseTitle));
  close->setTitleColor(styles_.linkText);
  // The action ignores which control fired and calls the static close, which acts on whatever
  // widgetOnShow reports rather than on this controller.
  close->addTarget(
      this, [](ui::Control&) { Widget::close(); }, ui::ControlEventTouchUpInside);
  bar->addSubview(close);
  auto site = ui::Label::create(ui::Rect(20, 84, width - 40, 22));
  site->setText(config_.site);
  site->setTextColor(styles_.secondaryText);
  site->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
  root->addSubview(site);
}

void Widget::close() {
  NS_ASSERT_MAIN_THREAD();
  if (const auto widget = widgetOnShow()) widget->dismissViewControllerAnimated(false);
  state().onShow.reset();
  // The delegate hears synchronously, after onShow is cleared, and even when nothing was
  // dismissed.
  if (const auto delegate = state().delegate.lock()) delegate->feedbackWidgetDidDismiss();
}

}  // namespace feedback
