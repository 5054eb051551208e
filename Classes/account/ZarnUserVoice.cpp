/*
 * Keeps one launcher in a static holder and opens the feedback widget from it: launch fetches the
 * shared instance, which makes itself the widget's delegate, sets the style sheet and presents the
 * widget over the parent with the configured site and credentials. From system 6.0 rotation is
 * disabled before presenting and re-enabled when the widget reports its dismissal, so the two
 * calls pair up.
 */
#include "Classes/account/ZarnUserVoice.h"

#include "Classes/account/AutoRotationDisabler.h"
#include "Classes/account/ZarnUserVoiceStyleSheet.h"
#include "Classes/model/SystemVersion.h"
#include "platform/foundation/Secret.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/ViewController.h"

namespace {

ns::SingletonHolder<ZarnUserVoice>& launcherHolder() {
  // A function-local static, made at its first use.
  static ns::SingletonHolder<ZarnUserVoice> holder;
  return holder;
}

feedback::Config widgetConfig() {
  // The consumer key and secret are wrapped in ns::Secret as read from the settings.
  return feedback::Config{.site = ns::Settings::string("feedbackWidgetSite"),
                          .key = ns::Secret(ns::Settings::string("feedbackWidgetConsumerKey")),
                          .secret = ns::Secret(ns::Settings::string("feedbackWidgetConsumerSecret"))};
}

}  // namespace

void ZarnUserVoice::launch(const std::shared_ptr<ui::ViewController>& parent) { sharedInstance()->launchOver(parent); }

std::shared_ptr<ZarnUserVoice> ZarnUserVoice::sharedInstance() { return launcherHolder().shared(); }

void ZarnUserVoice::launchOver(const std::shared_ptr<ui::ViewController>& parent) {
  NS_ASSERT_MAIN_THREAD();
  if (zarn::systemIsAtLeast6()) AutoRotationDisabler::disableDefaultAutoRotationForViewControllers();
  feedback::Widget::setDelegate(weak_from_this());
  feedback::Widget::setStyleSheet(std::make_shared<ZarnUserVoiceStyleSheet>());
  feedback::Widget::presentModalForParent(parent, widgetConfig());
}

void ZarnUserVoice::feedbackWidgetDidDismiss() {
  NS_ASSERT_MAIN_THREAD();
  if (zarn::systemIsAtLeast6()) AutoRotationDisabler::reenableDefaultAutoRotationForViewControllers();
}
