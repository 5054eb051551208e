#pragma once
// The transparent control layer the TV panel lays over the live picture. Two modes, set by the
// panel through willAnimateToOrientation:
// - the small player (portrait): a full-screen button in the bottom-right corner;
// - full screen (landscape): a header along the top (logo; schedule, watch later, share and exit
//   buttons, found by their tags) and a bottom bar (play/pause, the mini-screen button and the
//   wireless-route holder).
// It also shows the now-playing banner and lays the shared schedule strip over the picture when the
// schedule button is tapped. The controls fade out on a hide timer (10 s after creation, 6 s after
// a revealing tap, a mode switch, opening the strip or the end of a drag of the strip) and come
// back when the picture is tapped; a tap while anything shows hides at once.
//
// Every delayed request is owned: arming the hide timer or the banner's hide replaces the pending
// one of the same kind, so a later reveal is never cut short by an older request; removing the
// overlay from its superview cancels the pending hide, and destroying it cancels everything.
// The overlay plays nothing: every button but schedule is reported to the delegate.
//
//   auto overlay = ZarnTVControlView::create(container->bounds());
//   overlay->setDelegate(panel);                 // held weakly
//   container->addSubview(overlay);
//   overlay->willAnimateToOrientation(ui::InterfaceOrientation::LandscapeLeft);
//   overlay->updateAndShowMetadataBanner(video);
//
// Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "Classes/tv/ZarnTVControlViewDelegate.h"
#include "Classes/tv/ZarnTVMetaDataBanner.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class Video;
namespace media {
class VolumeView;
}

class ZarnTVControlView : public ui::View, public ui::GestureRecognizerDelegate, public ui::ScrollViewDelegate {
public:
  // The header's views, found by these tags.
  static constexpr int kLogoTag = 1204;
  static constexpr int kScheduleButtonTag = 1200;
  static constexpr int kWatchLaterButtonTag = 1206;
  static constexpr int kShareButtonTag = 1201;
  static constexpr int kExitButtonTag = 1203;

  static constexpr double kHeaderHeight = 40;
  static constexpr double kFirstHideDelay = 10;
  static constexpr double kHideDelay = 6;
  static constexpr double kBannerHideDelay = 6;
  static constexpr double kShowDuration = 0.3;
  static constexpr double kHideDuration = 0.5;
  static constexpr double kBannerFadeDuration = 0.3;
  static constexpr double kFullScreenButtonFadeIn = 1.0;
  static constexpr double kScheduleFadeDuration = 0.1;

  // Builds the fixed parts, fades the corner button in and arms the first hide.
  static std::shared_ptr<ZarnTVControlView> create(ui::Rect frame);
  explicit ZarnTVControlView(ui::Rect frame);
  ~ZarnTVControlView() override;

  void setDelegate(std::weak_ptr<ZarnTVControlViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ZarnTVControlViewDelegate> delegate() const { return delegate_.lock(); }
  // Run each time the controls fade out / in, when the fade is set up.
  void setHeaderWillHideBlock(std::function<void()> block) { headerWillHideBlock_ = std::move(block); }
  void setHeaderWillShowBlock(std::function<void()> block) { headerWillShowBlock_ = std::move(block); }

  // Whether the header may show; a change hides or unhides the header and the schedule strip.
  void setEnableControlHeader(bool enable);
  bool enableControlHeader() const { return enableControlHeader_; }
  bool isFullScreen() const { return isFullScreen_; }
  // Landscape: full screen with header and bottom bar; any other orientation: the small player.
  void willAnimateToOrientation(ui::InterfaceOrientation orientation);

  // Fills the banner from the video and shows it for 6 s; a video without a title hides it.
  void updateAndShowMetadataBanner(const std::shared_ptr<Video>& video);
  void hideMetadataBanner();
  // Sizes and places the banner for the current mode (or for the external screen).
  void resizeMetadataBanner();
  std::shared_ptr<ZarnTVMetaDataBanner> metaDataBanner() const { return metaDataBanner_; }

  void showFullScreenButton() { fullScreenButton_->setHidden(false); }
  void hideFullScreenButton() { fullScreenButton_->setHidden(true); }

  // The controls' visibility.
  void showHeader();
  void hideHeader();
  void hideHeaderButShowFullScreenButtonAndMetadataTag();
  // The schedule strip over the picture, under a dimming view.
  void showScheduleBar();
  void hideScheduleBar();
  // The strip is in a view whose alpha is above 0.
  bool isScheduleBarShowing() const;

  // Whether a hide of the controls / of the banner is pending.
  bool isHideHeaderPending() const { return hideTimer_.isValid(); }
  bool isBannerHidePending() const { return bannerHideTimer_.isValid(); }

  // The parts, for the panel and tests.
  std::shared_ptr<ui::View> header() const { return header_; }
  std::shared_ptr<ui::View> bottomBar() const { return bottomBar_; }
  std::shared_ptr<ui::Button> fullScreenButton() const { return fullScreenButton_; }
  std::shared_ptr<ui::Button> miniScreenButton() const { return miniScreenButton_; }
  std::shared_ptr<ui::Button> playButton() const { return playButton_; }
  std::shared_ptr<ui::Button> pauseButton() const { return pauseButton_; }
  // A header button by its tag (made at the first layout; null before).
  std::shared_ptr<ui::Button> headerButton(int tag) const;
  // Made at the first layout; null before.
  std::shared_ptr<ui::View> airplayButtonPlaceHolderView() const { return airplayButtonPlaceHolderView_; }
  std::shared_ptr<media::VolumeView> volumeView() const { return volumeView_; }
  std::shared_ptr<ui::TapGestureRecognizer> tapGestureRecognizer() const { return tapGestureRecognizer_; }

  void layoutSubviews() override;
  // Leaving the superview cancels the pending hide and takes the schedule strip away.
  void willMoveToSuperview(ui::View* newSuperview) override;

  // GestureRecognizerDelegate: a touch on a header button, the corner button, the shown route
  // holder or the bottom bar, or on the place of one of them, is no tap on the picture.
  bool shouldReceiveTouch(ui::GestureRecognizer& recognizer, ui::View& touchedView) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
  // ScrollViewDelegate (the strip): the controls stay up while it is dragged.
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

private:
  void build();
  // Runs `action` on this overlay, while it lives, when `button` is tapped.
  void onTouchUpInside(ui::Button& button, void (ZarnTVControlView::*action)());
  void layoutHeader();
  void showAirPlayButtonIfAvailable();
  bool isPlayingOnTV() const;
  // The header buttons, the corner button, the shown route holder and the bottom bar.
  std::vector<std::shared_ptr<ui::View>> viewsThatAreNoPicture() const;
  void armHideTimer(double seconds);
  void cancelHideTimer();
  void armBannerHide();
  void setScheduleButtonLit(bool lit);

  // The header's buttons.
  void onScheduleButtonTapped(ui::Button& sender);
  void onWatchLaterButtonTapped(ui::Button& sender);
  void onShareButtonTapped(ui::Button& sender);
  void onExitButtonTapped(ui::Button& sender);
  // The corner button and the mini-screen button.
  void onFullScreenButtonTapped();
  void onPlayButtonTapped();
  void onPauseButtonTapped();
  void onTapGestureRecognized(ui::GestureRecognizer& recognizer);

  std::weak_ptr<ZarnTVControlViewDelegate> delegate_;
  std::function<void()> headerWillHideBlock_;
  std::function<void()> headerWillShowBlock_;
  bool enableControlHeader_ = false;
  bool isFullScreen_ = false;

  std::shared_ptr<ui::View> header_;
  std::shared_ptr<ui::View> bottomBar_;
  std::shared_ptr<ui::Button> fullScreenButton_;
  std::shared_ptr<ui::Button> miniScreenButton_;
  std::shared_ptr<ui::Button> playButton_;
  std::shared_ptr<ui::Button> pauseButton_;
  std::shared_ptr<ZarnTVMetaDataBanner> metaDataBanner_;
  std::shared_ptr<ui::View> airplayButtonPlaceHolderView_;
  std::shared_ptr<media::VolumeView> volumeView_;
  std::shared_ptr<ui::TapGestureRecognizer> tapGestureRecognizer_;

  ns::TimerHandle hideTimer_;
  ns::TimerHandle bannerHideTimer_;
};
