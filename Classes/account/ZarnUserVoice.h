#pragma once
// Opens the feedback and help-desk widget over a parent screen: the widget site and the consumer
// key and secret come from the settings ("feedbackWidgetSite", "feedbackWidgetConsumerKey",
// "feedbackWidgetConsumerSecret"), the colours from ZarnUserVoiceStyleSheet, and the shared
// launcher is the widget's delegate. From system 6.0 no screen turns while the widget is up
// (AutoRotationDisabler, disabled at the launch and re-enabled when the widget reports its
// dismissal); before 6.0 rotation is left alone. The shared launcher is made at the first launch
// and kept. Main thread only.

#include <memory>

#include "platform/vendor/feedback/FeedbackWidget.h"

namespace ui {
class ViewController;
}

class ZarnUserVoice : public feedback::Delegate, public std::enable_shared_from_this<ZarnUserVoice> {
public:
  // Makes the shared launcher when needed and opens the widget over `parent`.
  static void launch(const std::shared_ptr<ui::ViewController>& parent);
  static std::shared_ptr<ZarnUserVoice> sharedInstance();

  // The instance's launch.
  void launchOver(const std::shared_ptr<ui::ViewController>& parent);
  void feedbackWidgetDidDismiss() override;
};
