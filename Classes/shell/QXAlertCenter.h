#pragma once
// The centre of HUD alerts: a queue of short messages shown one at a time in a box (QXAlertView,
// tag 500) in the middle of the key window. A box zooms in (0.15 s from twice its size), stays, and
// shrinks away (0.2 s to half its size). An entry that disappears by itself stays for its reading
// time, d = max(1 s, 0.3 s per whitespace-separated piece of its message), and so leaves
// 0.15 s + d + 0.2 s after it was shown; any other entry stays until closeCurrentAlert... is called,
// and the queue waits behind it. Modal entries dim the window (black at alpha 0.2) behind the box.
// Main thread only.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace zarn {

class QXAlertView;

struct QXAlertEntry {
  std::optional<std::string> message;
  std::shared_ptr<ui::Image> image;
  bool isModal = false;
  bool autoDisappear = false;
  bool showActivityIndicator = false;
};

class QXAlertCenter {
public:
  static QXAlertCenter& defaultCenter();
  QXAlertCenter();

  void postAlertWithMessage(std::optional<std::string> message, std::shared_ptr<ui::Image> image, bool isModal,
                            bool autoDisappear, bool showActivityIndicator);
  // Modal, disappearing by itself, with an indicator.
  void postAlertWithMessage(std::optional<std::string> message, std::shared_ptr<ui::Image> image);
  void postAlertWithMessage(std::optional<std::string> message);

  // The box on screen waits out its reading time, then shrinks away. Nothing without a box on screen.
  void closeCurrentAlert();
  // Without animation the box goes at once and the next entry shows without delay.
  void closeCurrentAlertWithAnimation(bool animated);

  void orientationWillChange(const ns::Notification& notification);
  // Keyboard handlers that keep the box clear of the keyboard; the centre does not subscribe them.
  void keyboardWillAppear(const ns::Notification& notification);
  void keyboardWillDisappear(const ns::Notification& notification);

  const std::deque<QXAlertEntry>& alerts() const { return alerts_; }
  void setAlerts(std::deque<QXAlertEntry> alerts) { alerts_ = std::move(alerts); }
  bool isActive() const { return active_; }
  std::shared_ptr<QXAlertView> alertView() const { return alertView_; }
  std::shared_ptr<ui::View> backgroundView() const { return backgroundView_; }
  ui::Rect alertFrame() const { return alertFrame_; }

  // The reading time of a message: max(1, pieces x 0.3) seconds; a missing message has no pieces.
  static double readingTime(const std::optional<std::string>& message);
  static double angleForOrientation(ui::InterfaceOrientation orientation);

private:
  void showAlerts();
  void animationStep2(std::uint64_t shown);
  void animationStep3(std::uint64_t shown);
  static ui::Rect keyWindowBounds();

  std::deque<QXAlertEntry> alerts_;
  bool active_ = false;
  std::shared_ptr<QXAlertView> alertView_;
  ui::Rect alertFrame_;
  std::shared_ptr<ui::View> backgroundView_;
  // Counts the entries shown. The steps of an entry carry its number, so that a late animation end
  // (after the entry was closed another way) never closes the entry after it.
  std::uint64_t shownCount_ = 0;
  // The entry on show is on its way out: a second close does not shorten its reading time.
  bool closing_ = false;
  ns::ObserverToken orientationObserver_;
};

// The application delegate's helpers: hide, or show again, the first subview of the key window
// tagged 500 (the HUD box). Screens hide it as they appear.
void hideQXAlertModalView();
void unhideQXAlertModalView();

}  // namespace zarn
