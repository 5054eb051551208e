/*
 * Keeps the external-screen window. Screen connect and mode-change notifications rebuild it
 * through startTVOut; disconnect tears it down through stopTVOut. startTVOut puts a window on the
 * second screen, fills it with the logo view and posts the start. dropWindow is the single path
 * that hides and releases a held window and posts the stop. Each screen event leaves a
 * crash-report breadcrumb.
 */
#include "Classes/output/ZARNTVOutManager.h"

#include <fmt/format.h>

#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "platform/vendor/crash/CrashReporter.h"

namespace {

void breadcrumb(const char* function, int line, std::string_view text) {
  crash::Reporter::shared().leaveBreadcrumb(fmt::format("{} {} : {}", function, line, text));
}

}  // namespace

ZARNTVOutManager::ZARNTVOutManager() {
  auto& center = ns::NotificationCenter::defaultCenter();
  connectObserver_ =
      center.addObserver(ui::UIScreenDidConnectNotification, [this](const ns::Notification&) { screenDidConnect(); });
  disconnectObserver_ = center.addObserver(ui::UIScreenDidDisconnectNotification,
                                           [this](const ns::Notification&) { screenDidDisconnect(); });
  modeObserver_ = center.addObserver(ui::UIScreenModeDidChangeNotification,
                                     [this](const ns::Notification&) { screenModeDidChange(); });
}

ZARNTVOutManager& ZARNTVOutManager::defaultManager() {
  static ns::SingletonHolder<ZARNTVOutManager> holder;
  return holder.get();
}

bool ZARNTVOutManager::isTVOutAvailable() const { return ui::Screen::screens().size() > 1; }

void ZARNTVOutManager::dropWindow() {
  // With no window held nothing is posted, so dropWindow announces a stop only for a window it
  // actually released.
  if (!tvoutWindow_) return;
  tvoutWindow_->setHidden(true);
  tvoutWindow_.reset();
  baseView_.reset();
  tvoutStarted_ = false;
  ns::NotificationCenter::defaultCenter().post(kZARNTVOUTDIDSTOPNOTIFICATION);
}

void ZARNTVOutManager::startTVOut() {
  NS_ASSERT_MAIN_THREAD();
  breadcrumb(__func__, __LINE__, " startTVOut");
  if (!isTVOutAvailable()) {
    // The screen is gone: the window goes without a successor, a real stop.
    dropWindow();
    return;
  }
  // A restart replaces the window: the players hear only the new start, which moves what they
  // showed in the old window into the new one.
  if (tvoutWindow_) tvoutWindow_->setHidden(true);
  tvoutWindow_.reset();
  baseView_.reset();
  // Index 1 exists because the availability check above saw more than one screen.
  const auto screen = ui::Screen::screens()[1];
  tvoutWindow_ = ui::Window::create(screen->bounds());
  tvoutWindow_->setContentMode(ui::ContentMode::ScaleAspectFit);
  tvoutWindow_->setUserInteractionEnabled(false);
  tvoutWindow_->setScreen(screen);
  // setDefaultScreen reads the screen back from the window, so it must run after setScreen.
  setDefaultScreen();
  breadcrumb(__func__, __LINE__, " isTVOutAvailable");
  // Shown as the application's window on the external screen (never the key window).
  tvoutWindow_->makeVisible();
  tvoutWindow_->setBackgroundColor(ui::Color::blackColor());
  // The flag is set before the post, so listeners that read tvoutStarted() see true.
  tvoutStarted_ = true;
  ns::NotificationCenter::defaultCenter().post(kZARNTVOUTDIDSTARTNOTIFICATION);
}

void ZARNTVOutManager::stopTVOut() {
  NS_ASSERT_MAIN_THREAD();
  // This is read before dropWindow clears the pointer. When no window was held, dropWindow posts
  // nothing, so the lines below post the stop themselves; either way exactly one stop is posted.
  const bool hadWindow = tvoutWindow_ != nullptr;
  dropWindow();
  if (hadWindow) return;  // the stop was posted with the window
  tvoutStarted_ = false;
  ns::NotificationCenter::defaultCenter().post(kZARNTVOUTDIDSTOPNOTIFICATION);
}

// First removes every subview of the window. Then it adds a base view the size of the screen and a
// logo inset 50 points on each side.
void ZARNTVOutManager::setDefaultScreen() {
  while (!tvoutWindow_->subviews().empty()) tvoutWindow_->subviews().back()->removeFromSuperview();
  const ui::Rect bounds = tvoutWindow_->screen()->bounds();
  baseView_ = ui::View::create(bounds);
  baseView_->setBackgroundColor(ui::Color::rgb(1.0, 0.0, 49.0 / 255.0, 1.0));
  baseView_->setContentMode(ui::ContentMode::Center);
  tvoutWindow_->addSubview(baseView_);
  auto logo = ui::ImageView::withImageNamed("zarn_external_logo.png");
  // For example, on a 1920 by 1080 screen the logo frame is (50, 50, 1820, 980).
  logo->setFrame({50, 50, bounds.width() - 100, bounds.height() - 100});
  logo->setContentMode(ui::ContentMode::ScaleAspectFit);
  baseView_->addSubview(logo);
}

void ZARNTVOutManager::screenDidConnect() {
  ns::log("Screen connected");
  breadcrumb(__func__, __LINE__, " screenDidConnectNotification");
  startTVOut();
}

void ZARNTVOutManager::screenDidDisconnect() {
  ns::log("Screen disconnected");
  breadcrumb(__func__, __LINE__, " screenDidDisconnectNotification");
  stopTVOut();
}

// A mode change rebuilds the window at the new bounds. Listeners hear only a start, no stop.
void ZARNTVOutManager::screenModeDidChange() {
  ns::log("Screen mode changed");
  breadcrumb(__func__, __LINE__, " screenModeDidChangeNotification");
  startTVOut();
}
