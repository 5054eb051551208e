#pragma once
// The TV panel: the channel's one home on screen. While the channel is offered it lies over every
// top-level screen as a 50-point bar at the bottom of the content (docked); pulled up by its bar,
// by the expand button or by a "TV" link it opens to full height in a window of its own, with the
// live picture in a 16:9 mini player above the Watch Later and Share buttons and the schedule
// (open); screens that must not show the bar push it wholly out of sight (hidden).
//
// Geometry (S the height of the host view, B the bar's 50 points, W x H the panel's own size):
//   docked (0, S - B, W, H) in the host view; hidden (0, S, W, H) in the host view;
//   open (0, 20, w, h - 20) in the panel's window (the main screen's bounds).
// The panel is open when its frame's top is at 20 or above.
//
// Opening registers the panel as application listener, asks the player to resume and start, and
// moves the view into the panel's window (key, the panel as root), trying the external screen.
// Docking or hiding gives the main window back its key state, puts the view back into the host,
// stops TV-out and stops the player 0.1 s later; opening again within that time cancels the stop.
// A docking or hiding while an opening slides (the menu shell's, a link's) is the newer request:
// the opening's end leaves the panel where it put it. Bringing the bar back does nothing to an
// open (or opening) panel.
// A drag of the bar follows the finger and, released, docks or opens by where it began and
// ended; a drag that docks stops the player at once.
//
// The picture goes full screen in landscape (button, turning the device, pinching out) inside
// ZarnRotationHelperViewController and comes back (button, portrait, pinching in, the exit
// button, which also docks); with an external screen attached the picture plays there and the
// mini player shows a "TV connected" placard.
//
// What a person writes or chooses over the panel is kept: while a composer or a dialog is
// presented over the mini player or over full screen, or a sheet or popover (the share menu) is
// shown over either, turning the device leaves the panel as it is, the composer turning on its
// own; once it has closed, the panel takes the state the device is then held for (full screen in
// landscape, the mini player upright), as if the device had just been turned. A trip to the background brings full
// screen back without closing what is over it.
//
// Docking or hiding first closes what the panel presents (a composer, a dialog: the panel's view
// comes back into its window) and leaves full screen; its sheets and popovers, shown in its views,
// close as those views leave the panel's window. Otherwise every move does nothing
// (its completion does not run either) while the panel's view is in no superview. Completions
// run before the call returns when not animated, at the animation's end otherwise. Main thread
// only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Classes/shell/ApplicationListener.h"
#include "Classes/tv/ZarnTVControlView.h"
#include "Classes/tv/ZarnTVPlayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

class TVOutPicture;
class TVScheduleList;
class ZarnTVPullUpHeaderView;
class ZarnRotationHelperViewController;
class ZarnTVShow;

namespace ui {
class ActionSheet;
class Button;
class ImageView;
class PopoverController;
class TableView;
class Window;
}  // namespace ui

class ZarnTVPullUpViewController : public ui::ViewController,
                                   public ApplicationListener,
                                   public ZarnTVPlayerDelegate,
                                   public ZarnTVControlViewDelegate {
public:
  static constexpr double kBarHeight = 50;
  static constexpr double kMoveDuration = 0.2;
  static constexpr double kStopDelay = 0.1;
  static constexpr double kStatusBarHeight = 20;
  static constexpr float kOpenVolume = 0.9F;
  static constexpr double kExitDuration = 0.5;
  using Completion = std::function<void()>;

  ZarnTVPullUpViewController() = default;
  static std::shared_ptr<ZarnTVPullUpViewController> create() { return std::make_shared<ZarnTVPullUpViewController>(); }

  // ---- What the menu shell and the application delegate call ----
  // The controller whose view holds the panel while docked or hidden (not kept).
  void setHostController(const std::shared_ptr<ui::ViewController>& host) { host_ = host; }
  std::shared_ptr<ui::ViewController> hostController() const { return host_.lock(); }
  // Dock.
  void moveDownToBottom(bool animated, Completion completion);
  // Open.
  void moveUpToTop(bool animated);
  // Hide.
  void moveDownToCompletelyHide(bool animated, Completion completion);
  // Bring the bar back from hidden: only the frame moves.
  void moveUpToShowTVBarAtBottom(bool animated, Completion completion);
  void appWillResign() override;
  void appDidBecomeActive() override;

  // ---- State ----
  bool isOpen();
  // An opening's slide into the panel's window is under way, and no move came since it began.
  bool isOpening() const { return openingMove_ && *openingMove_ == moveGeneration_; }
  bool isFullScreen() const;
  std::shared_ptr<ZarnTVPullUpHeaderView> header() const { return header_; }
  std::shared_ptr<ZarnTVPlayer> zarnTVPlayer() const { return zarnTVPlayer_; }
  // The panel's own window, while open (and from the first touch of a drag).
  std::shared_ptr<ui::Window> ztvWindow() const { return ztvWindow_.lock(); }
  std::shared_ptr<ZarnRotationHelperViewController> rotationHelperController() const { return rotationHelper_; }
  std::shared_ptr<ui::PanGestureRecognizer> pan() const { return pan_; }
  std::shared_ptr<ui::PinchGestureRecognizer> pinch() const { return pinch_; }
  ui::Rect miniPlayerFrame() const { return miniPlayerFrame_; }
  std::shared_ptr<ui::View> movieContainerView() const { return movieContainerView_; }
  std::shared_ptr<ui::View> movieContainerTransitionView() const { return veil_; }
  std::shared_ptr<ZarnTVControlView> movieControlView() const { return movieControlView_; }
  std::shared_ptr<ui::Button> watchLaterButton() const { return watchLaterButton_; }
  std::shared_ptr<ui::Button> shareButton() const { return shareButton_; }
  std::shared_ptr<ui::TableView> scheduleTableView() const;
  const std::vector<std::shared_ptr<ZarnTVShow>>& schedules() const;
  std::shared_ptr<ui::ImageView> tvConnectedImageView() const;
  // Whether the 0.1 s stop after docking or hiding is still to come.
  bool isStopPending() const { return pendingStop_.isValid(); }

  // ---- Buttons and the overlay's reports ----
  void onWatchLaterButtonTapped() override;
  void onShareButtonTapped(ui::Button& sender) override;
  void onPauseButtonTapped() override;
  void onPlayButtonTapped() override;
  void onFullScreenButtonTapped() override { toggleFullScreen(); }
  void onExitButtonTapped() override;
  // Between mini player and full screen (the full-screen button, a pinch).
  void toggleFullScreen();

  // ---- The player's reports ----
  void zarnTVPlayerDidDetectNewVideo(ZarnTVPlayer& player, const std::shared_ptr<Video>& video) override;
  void zarnTVPlayerWillPlayMidroll(ZarnTVPlayer& player) override;
  void zarnTVPlayerWillBeginPlaying(ZarnTVPlayer& player) override;

  // ---- External screen ----
  bool isPlayingOnTV() const;

  // ---- The platform's calls ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;
  unsigned supportedInterfaceOrientations() override;

private:
  std::shared_ptr<ZarnTVPullUpViewController> self();
  // Observes `name` for as long as the returned token lives, calling `handler` on this panel.
  ns::ObserverToken observe(std::string_view name, void (ZarnTVPullUpViewController::*handler)());

  // Docking and states.
  void zarnTVBarWillMoveToBottom();
  void zarnTVBarDidMoveToTop();
  // The end of an opening begun as move `move`: into the window, unless a move came since.
  bool enterWindowUnlessMovedSince(std::uint64_t move);
  void moveDownTo(double offsetFromBottom, bool animated, Completion completion);
  // Moves the panel to `target` (over kMoveDuration when animated); then the pull-up button shows
  // and `completion` runs.
  void slideTo(const ui::Rect& target, bool animated, Completion completion);
  void handlePan(ui::GestureRecognizer& pan);
  void onHeaderExpandButtonTapped();
  // Docks, animated.
  void dock();
  void observeLeftMenu();
  void leftMenuOpened();
  void leftMenuClosed();
  void registerAsAppListener();
  void setupTVPlayerVolume();
  void scheduleStop();
  std::shared_ptr<ui::Window> windowMadeIfMissing();
  void releaseWindow();
  double hostHeight() const;

  // Content.
  void setupContent();
  void shareButtonTouched();
  void onFacebookLoggedOut();
  void onReachabilityChanged();

  // Full screen and the external screen.
  void presentRotationHelperIfMissing();
  // Closes, without animation, what the panel or its full screen presents.
  void dismissWhatCoversThePanel();
  // Whether full screen is up with a controller presented over it, or a sheet or popover shown in it.
  bool isAnythingOverFullScreen() const;
  // Whether a controller other than full screen's is presented over the panel, a sheet or popover
  // is shown in it, or anything is over full screen: what a person may be writing or choosing,
  // which a turn of the device must leave alone.
  bool isCovered();
  // The device turned while the panel is covered: the turn waits until what covers it has closed.
  void holdTurnBack();
  // The sheets and popovers shown in `root` or in a view inside it.
  static std::vector<std::shared_ptr<ui::ActionSheet>> sheetsShownIn(const ui::View& root);
  static std::vector<std::shared_ptr<ui::PopoverController>> popoversShownIn(const ui::View& root);
  // What covered the panel has gone: a turn it held back is applied on the next turn of the run loop.
  void applyHeldBackTurn();
  // Back to the mini player, when in full screen.
  void leaveFullScreenAtOnce();
  // Back to the mini player, when the picture is full screen.
  void leaveFullScreen();
  void animateToFullScreen(std::function<void()> then);
  void animateToMiniPlayer(std::function<void()> then);
  void movieContainerViewWillAnimateToFullScreen();
  void movieContainerViewWillAnimateToMiniPlayerScreen();
  void onOrientationChanged();
  void handlePinch(ui::GestureRecognizer& pinch);
  void tvOutDidStart();
  void tvOutDidStop();
  void tvDidConnect();

  std::weak_ptr<ui::ViewController> host_;
  std::shared_ptr<ZarnTVPullUpHeaderView> header_;
  std::shared_ptr<ZarnTVPlayer> zarnTVPlayer_;
  // Owned by the process while it exists: the window keeps the panel, its root, alive.
  std::weak_ptr<ui::Window> ztvWindow_;
  std::shared_ptr<ZarnRotationHelperViewController> rotationHelper_;
  std::shared_ptr<ui::PanGestureRecognizer> pan_;
  std::shared_ptr<ui::PinchGestureRecognizer> pinch_;
  double dragStartY_ = 0;
  ns::TimerHandle pendingStop_;
  // Counts the panel's moves: a slide's end changes the bar's button only while it is the newest.
  std::uint64_t moveGeneration_ = 0;
  // The move of the opening whose slide is under way, if any.
  std::optional<std::uint64_t> openingMove_;
  // The device was turned while something covered the panel: the turn waits for it to close.
  bool turnHeldBack_ = false;

  ui::Rect miniPlayerFrame_;
  std::shared_ptr<ui::View> movieContainerView_;
  std::shared_ptr<ui::View> veil_;
  std::shared_ptr<ZarnTVControlView> movieControlView_;
  std::shared_ptr<ui::Button> watchLaterButton_;
  std::shared_ptr<ui::Button> shareButton_;
  std::shared_ptr<TVScheduleList> scheduleList_;
  // The picture on an external screen.
  std::shared_ptr<TVOutPicture> tvOut_;

  ns::ObserverToken expandObserver_;
  std::vector<ns::ObserverToken> leftMenuObservers_;
  std::vector<ns::ObserverToken> tvOutObservers_;
  std::vector<ns::ObserverToken> contentObservers_;
};
