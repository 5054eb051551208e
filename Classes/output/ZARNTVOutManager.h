#pragma once
// The one keeper of the external screen: while a second screen is attached it holds a window on
// it with the logo screen, and it tells the players when that window comes and goes
// ("kZARNTVOUTDIDSTARTNOTIFICATION" after the new window is shown, "kZARNTVOUTDIDSTOPNOTIFICATION"
// after it is released; both with no sender). Connecting a screen or changing its mode starts it
// again with a fresh window (only the start is posted: a restart is no stop); disconnecting
// stops it. tvoutStarted() is true exactly while a window is held, and a window dropped without a
// successor is always said with the stop. Main thread only.

#include <memory>
#include <string_view>

#include "platform/foundation/NotificationCenter.h"

namespace ui {
class View;
class Window;
}  // namespace ui

inline constexpr std::string_view kZARNTVOUTDIDSTARTNOTIFICATION = "kZARNTVOUTDIDSTARTNOTIFICATION";
inline constexpr std::string_view kZARNTVOUTDIDSTOPNOTIFICATION = "kZARNTVOUTDIDSTOPNOTIFICATION";

class ZARNTVOutManager {
public:
  ZARNTVOutManager();
  static ZARNTVOutManager& defaultManager();

  // More than one screen is attached now.
  bool isTVOutAvailable() const;
  // With a second screen, replaces the current window by a new one showing the logo screen and
  // posts the start; without one, drops the window (posting the stop when there was one).
  void startTVOut();
  // Drops the window and posts the stop.
  void stopTVOut();

  std::shared_ptr<ui::Window> tvoutWindow() const { return tvoutWindow_; }
  bool tvoutStarted() const { return tvoutStarted_; }
  std::shared_ptr<ui::View> baseView() const { return baseView_; }

private:
  void setDefaultScreen();
  // Releases the window, when there is one, and says so.
  void dropWindow();
  void screenDidConnect();
  void screenDidDisconnect();
  void screenModeDidChange();

  std::shared_ptr<ui::Window> tvoutWindow_;
  bool tvoutStarted_ = false;
  std::shared_ptr<ui::View> baseView_;
  ns::ObserverToken connectObserver_;
  ns::ObserverToken disconnectObserver_;
  ns::ObserverToken modeObserver_;
};
