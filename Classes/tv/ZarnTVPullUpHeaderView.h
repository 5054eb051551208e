#pragma once
// The 50-point black bar at the top of the TV panel: the channel logo at the left, the expand (or
// collapse) button flush right and, between them, a marquee naming the show on air. It is what
// stays on screen while the panel is docked, and the handle the panel is dragged by.
//
// The ticker reads "Live Now "<title>" - <description>" (literal, not localised) for the first
// show of the stored schedule that has started while the next one has not; when none qualifies
// (the running show is the last one, or there is no schedule) it keeps its previous text.
//
// The expand button only posts kZarnTVHeaderExpandButtonTappedNotification; the panel answers it
// and sets the button's image through setShowPullUpButton. Main thread only.

#include <memory>
#include <string_view>

#include "Classes/tv/ZMAutoScrollLabel.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class ZarnTVPullUpViewController;

inline constexpr std::string_view kZarnTVHeaderExpandButtonTappedNotification =
    "kZarnTVHeaderExpandButtonTappedNotification";

class ZarnTVPullUpHeaderView : public ui::View {
public:
  static constexpr const char* kExpandImage = "zarntv_iPhone_expand_button.png";
  static constexpr const char* kCollapseImage = "zarntv_iPhone_collaps_button.png";
  static constexpr const char* kLogoImage = "zarntv_logo_blue_iPhone.png";
  static constexpr int kTickerGap = 80;
  static constexpr double kTickerPause = 3.0;
  static constexpr double kTickerSpeed = 60.0;

  // Made with create (the bar observes the schedule through a weak handle to itself).
  static std::shared_ptr<ZarnTVPullUpHeaderView> create(ui::Rect frame);
  explicit ZarnTVPullUpHeaderView(ui::Rect frame);

  std::shared_ptr<ZarnTVPullUpViewController> controller() const { return controller_.lock(); }
  void setController(std::weak_ptr<ZarnTVPullUpViewController> controller) { controller_ = std::move(controller); }

  std::shared_ptr<ui::ImageView> logo() const { return logo_; }
  std::shared_ptr<ui::Button> pullUpButton() const { return pullUpButton_; }
  std::shared_ptr<ZMAutoScrollLabel> captionLabel() const { return captionLabel_; }

  // YES: the expand image; NO: the collapse image. An unchanged value does nothing.
  bool showPullUpButton() const { return showPullUpButton_; }
  void setShowPullUpButton(bool show);
  // Whether the ticker is shown and scrolling. An unchanged value does nothing.
  bool showTicker() const { return showTicker_; }
  void setShowTicker(bool show);

  // The expand button's action.
  void onExpandButtonTapped();
  // The schedule changed: the ticker names the show on air.
  void onTVScheduleUpdated();

  void layoutSubviews() override;

private:
  void observeSchedule();

  std::weak_ptr<ZarnTVPullUpViewController> controller_;
  std::shared_ptr<ui::ImageView> logo_;
  std::shared_ptr<ui::Button> pullUpButton_;
  std::shared_ptr<ZMAutoScrollLabel> captionLabel_;
  // Agrees with the expand image the button starts with, so that the first opening (which may
  // come before any docking: a link at launch) shows the collapse image.
  bool showPullUpButton_ = true;
  bool showTicker_ = true;
  ns::ObserverToken scheduleObserver_;
};
