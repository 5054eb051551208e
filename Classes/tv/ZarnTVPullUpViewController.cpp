/*
 * Controls the pull-up TV panel: docked, it shows only its header bar at the bottom of a host
 * screen; opened, it moves into a window of its own with the player, Watch Later and Share buttons
 * and the schedule list. Each open, dock or hide bumps moveGeneration_, and animation completions
 * act only while their stamp is the newest. Docking schedules pendingStop_, which stops the player
 * after kStopDelay unless an opening or a drag cancels it. Full screen moves the picture container
 * into a presented rotation helper; device turns that arrive while something covers the panel wait
 * in turnHeldBack_.
 */
#include "Classes/tv/ZarnTVPullUpViewController.h"

#include <algorithm>
#include <cmath>

#include "Classes/model/Video.h"
#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/session/ZMFacebookConnection.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/shell/StyledButtons.h"
#include "Classes/tv/TVOutPicture.h"
#include "Classes/tv/TVScheduleList.h"
#include "Classes/tv/ZarnRotationHelperViewController.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPullUpHeaderView.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/TextCase.h"
#include "platform/system/Reachability.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Popover.h"
#include "platform/ui/Window.h"

namespace {

// The record label, compared ignoring case, that marks promotional spots in
// zarnTVPlayerDidDetectNewVideo.
constexpr const char* kPromotionalSpotsLabel = "ZARNTVSPOTS";

ui::Application& app() { return ui::Application::sharedApplication(); }

// The open panel's window belongs to the process, not to the panel: the window keeps its root
// controller (the panel) alive, so a panel that kept its own window would keep itself for ever.
ns::ProcessHook<std::shared_ptr<ui::Window>>& panelWindow() {
  // A function-local static, made on first use, holds the one process-wide slot; releaseWindow
  // empties it.
  static ns::ProcessHook<std::shared_ptr<ui::Window>> hook;
  return hook;
}

}  // namespace

// Null when no shared_ptr owns the controller; callers that hand it on as a root controller,
// listener or delegate rely on an owner existing.
std::shared_ptr<ZarnTVPullUpViewController> ZarnTVPullUpViewController::self() { return ns::weakFrom(this).lock(); }

// The handler is bound weakly, so a notification arriving after the controller is gone calls
// nothing; the callers unsubscribe by clearing the vectors that hold these tokens.
ns::ObserverToken ZarnTVPullUpViewController::observe(std::string_view name,
                                                      void (ZarnTVPullUpViewController::*handler)()) {
  return ns::NotificationCenter::defaultCenter().addObserver(name, ns::bindWeak(ns::weakFrom(this), handler));
}

std::shared_ptr<ui::TableView> ZarnTVPullUpViewController::scheduleTableView() const {
  return scheduleList_ ? scheduleList_->tableView() : nullptr;
}

// Before the schedule list exists a static empty vector is returned, so the reference never
// dangles.
const std::vector<std::shared_ptr<ZarnTVShow>>& ZarnTVPullUpViewController::schedules() const {
  static const std::vector<std::shared_ptr<ZarnTVShow>> none;
  return scheduleList_ ? scheduleList_->shows() : none;
}

std::shared_ptr<ui::ImageView> ZarnTVPullUpViewController::tvConnectedImageView() const {
  return tvOut_ ? tvOut_->placard() : nullptr;
}

// Open means the panel's top is at or above kStatusBarHeight: at kStatusBarHeight once
// zarnTVBarDidMoveToTop has placed it, at 0 right after moveUpToTop sets its frame to its bounds.
bool ZarnTVPullUpViewController::isOpen() { return view()->frame().y() <= kStatusBarHeight; }

// Set-up -------------------------------------------------------------------------------------------

void ZarnTVPullUpViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  auto panel = view();
  panel->setBackgroundColor(ui::Color::blackColor());
  const auto loaded = panel->frame();
  const double screenHeight = ui::Screen::mainScreen()->bounds().height();
  // Out of sight, one own height down, until the shell docks it.
  panel->setFrame({0, loaded.height(), loaded.width(), screenHeight - kStatusBarHeight});

  // The header is made before setupContent, which reads its height to place the mini player and
  // buttons.
  header_ = ZarnTVPullUpHeaderView::create(
      {0, 0, panel->frame().width(), ZarnTVCoordinator::defaultCoordinator().pullUpBarHeight()});
  header_->setController(ns::weakFrom(this));
  panel->addSubview(header_);
  pan_ = std::make_shared<ui::PanGestureRecognizer>(
      ns::bindWeak(ns::weakFrom(this), &ZarnTVPullUpViewController::handlePan));
  header_->addGestureRecognizer(pan_);
  expandObserver_ =
      observe(kZarnTVHeaderExpandButtonTappedNotification, &ZarnTVPullUpViewController::onHeaderExpandButtonTapped);
  setupContent();
}

void ZarnTVPullUpViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  observeLeftMenu();
}

void ZarnTVPullUpViewController::observeLeftMenu() {
  // Cleared first, so repeated appearances keep one pair of subscriptions.
  leftMenuObservers_.clear();
  leftMenuObservers_.push_back(observe(kLeftMenuExpendedNotification, &ZarnTVPullUpViewController::leftMenuOpened));
  leftMenuObservers_.push_back(observe(kLeftMenuClosedNotification, &ZarnTVPullUpViewController::leftMenuClosed));
}

void ZarnTVPullUpViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // A composer closing over the panel shows up as this did-appear, so any turn held back meanwhile
  // can be applied now.
  applyHeldBackTurn();
}

void ZarnTVPullUpViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  // Once off screen the panel stops following the left menu; zarnTVBarWillMoveToBottom subscribes
  // again.
  leftMenuObservers_.clear();
}

bool ZarnTVPullUpViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  // The panel itself stays portrait; landscape full screen comes from the rotation helper it
  // presents.
  return orientation == ui::InterfaceOrientation::Portrait;
}

unsigned ZarnTVPullUpViewController::supportedInterfaceOrientations() { return ui::InterfaceOrientationMaskPortrait; }

// Opening ------------------------------------------------------------------------------------------

void ZarnTVPullUpViewController::registerAsAppListener() {
  // The shared_ptr shares ownership with self() but points at this object as an
  // ApplicationListener.
  zarn::navigator()->registerAppListener(std::shared_ptr<ApplicationListener>(self(), this));
}

void ZarnTVPullUpViewController::setupTVPlayerVolume() {
  if (zarnTVPlayer_) zarnTVPlayer_->setVolume(kOpenVolume);
}

// The controller keeps only a weak reference; the process slot owns the window until
// releaseWindow.
std::shared_ptr<ui::Window> ZarnTVPullUpViewController::windowMadeIfMissing() {
  if (auto window = ztvWindow_.lock()) return window;
  auto window = ui::Window::create(ui::Screen::mainScreen()->bounds());
  panelWindow().set(window);
  ztvWindow_ = window;
  return window;
}

void ZarnTVPullUpViewController::releaseWindow() {
  auto window = ztvWindow_.lock();
  if (!window) return;
  // Detaching the root controller ends the window's hold on the panel; the slot is cleared only if
  // it still holds this window.
  window->setRootViewController(nullptr);
  if (panelWindow().get() == window) panelWindow().set(nullptr);
  ztvWindow_.reset();
}

// Does nothing for a panel outside any view. The player is resumed and started before the move so
// the stream opens while the panel slides; without animation the panel enters its window at once,
// otherwise only if no newer move has begun when the slide ends.
void ZarnTVPullUpViewController::moveUpToTop(bool animated) {
  auto panel = view();
  auto super = panel->superview();
  if (!super) return;
  // A stop requested by a docking just before must not end the session this opening resumes.
  pendingStop_.invalidate();
  const auto move = ++moveGeneration_;
  zarnTVPlayer_->resumeTVPlayer();
  super->bringSubviewToFront(panel);
  registerAsAppListener();
  zarnTVPlayer_->startTVPlayer();
  setupTVPlayerVolume();
  if (!animated) {
    // Setting the frame to the bounds puts the panel at its superview's origin with its size
    // unchanged.
    panel->setFrame(panel->bounds());
    header_->setShowPullUpButton(false);
    zarnTVBarDidMoveToTop();
    return;
  }
  header_->setShowPullUpButton(false);
  openingMove_ = move;
  ui::View::animateWithDuration(
      kMoveDuration, [panel] { panel->setFrame(panel->bounds()); },
      [weak = ns::weakFrom(this), move](bool) {
        if (auto self = weak.lock()) self->enterWindowUnlessMovedSince(move);
      });
}

// openingMove_ is cleared only while it still names this move; the return value tells the drag
// handler whether the opening went through.
bool ZarnTVPullUpViewController::enterWindowUnlessMovedSince(std::uint64_t move) {
  // A docking or hiding since this opening began (the menu shell's, a link's) is the newer
  // request: the panel stays where it put it.
  if (openingMove_ == move) openingMove_.reset();
  if (moveGeneration_ != move) return false;
  zarnTVBarDidMoveToTop();
  return true;
}

void ZarnTVPullUpViewController::zarnTVBarDidMoveToTop() {
  // The TV-out observers are replaced as a group, so reopening never stacks duplicate handlers.
  tvOutObservers_.clear();
  tvOutObservers_.push_back(observe(kZARNTVOUTDIDSTARTNOTIFICATION, &ZarnTVPullUpViewController::tvOutDidStart));
  tvOutObservers_.push_back(observe(kZARNTVOUTDIDSTOPNOTIFICATION, &ZarnTVPullUpViewController::tvOutDidStop));
  tvOutObservers_.push_back(observe(ui::UIScreenDidConnectNotification, &ZarnTVPullUpViewController::tvDidConnect));
  // The ticker stops while the panel is open and starts again on docking.
  header_->setShowTicker(false);
  const auto window = windowMadeIfMissing();
  auto panel = view();
  // Re-parenting happens once; a panel already at the window's root only gets its frame reset,
  // which in a 320×568 window starts at (0, kStatusBarHeight) and reaches the bottom.
  if (window->rootViewController() != self()) {
    panel->removeFromSuperview();
    window->setRootViewController(self());
    window->makeKeyAndVisible();
  }
  const auto bounds = window->frame();
  panel->setFrame({0, kStatusBarHeight, bounds.width(), bounds.height() - kStatusBarHeight});
  // A TV-out already running gets the picture as soon as the panel is in its window.
  if (tvOut_) tvOut_->send();
}

// Docking and hiding -------------------------------------------------------------------------------

void ZarnTVPullUpViewController::zarnTVBarWillMoveToBottom() {
  // TV-out stops while its observers still listen, so that the picture comes back from the
  // external window before the panel stops following it.
  ZARNTVOutManager::defaultManager().stopTVOut();
  tvOutObservers_.clear();
  // A docked panel has no full screen to enter, so a held-back turn is dropped.
  turnHeldBack_ = false;
  header_->setShowTicker(true);
  // The main window becomes key before the panel's window is released, so a key window remains
  // throughout.
  if (auto main = zarn::navigator()->mainWindow()) main->makeKeyAndVisible();
  releaseWindow();
  auto panel = view();
  panel->removeFromSuperview();
  // Without a host controller the panel stays outside every view, and later dock, hide or show-bar
  // calls return at their superview checks.
  if (auto host = hostController()) host->view()->addSubview(panel);
  // Leaving its window made the panel disappear; back on the host screen it follows the left
  // menu again, as after an installation.
  observeLeftMenu();
}

void ZarnTVPullUpViewController::scheduleStop() {
  // The timer calls stopTVPlayer through a weak binding after kStopDelay; moveUpToTop and the drag
  // invalidate it, so a quick reopening keeps the session.
  pendingStop_ = ns::Timer::scheduledTimer(kStopDelay, false, ns::bindWeak(zarnTVPlayer_, &ZarnTVPlayer::stopTVPlayer));
}

double ZarnTVPullUpViewController::hostHeight() const {
  const auto host = hostController();
  // Falls back to the screen height when there is no host controller.
  return host ? host->view()->bounds().height() : ui::Screen::mainScreen()->bounds().height();
}

// offsetFromBottom is how much of the panel stays visible: with a 568-point host and a 50-point
// bar, the bar height puts the panel at y 518, and zero at 568, just off screen.
void ZarnTVPullUpViewController::moveDownTo(double offsetFromBottom, bool animated, Completion completion) {
  zarnTVBarWillMoveToBottom();
  const auto frame = view()->frame();
  slideTo(ui::Rect(0, hostHeight() - offsetFromBottom, frame.width(), frame.height()), animated, std::move(completion));
}

// The completion runs even when a newer move has begun; only the button image is left to the newer
// move. Without animation both happen at once.
void ZarnTVPullUpViewController::slideTo(const ui::Rect& target, bool animated, Completion completion) {
  auto panel = view();
  const auto move = ++moveGeneration_;
  if (!animated) {
    panel->setFrame(target);
    header_->setShowPullUpButton(true);
    if (completion) completion();
    return;
  }
  ui::View::animateWithDuration(
      kMoveDuration, [panel, target] { panel->setFrame(target); },
      [weak = ns::weakFrom(this), move, completion = std::move(completion)](bool) {
        // A move begun meanwhile (an opening, say) owns the button now.
        if (auto self = weak.lock(); self && self->moveGeneration_ == move) self->header_->setShowPullUpButton(true);
        if (completion) completion();
      });
}

void ZarnTVPullUpViewController::moveDownToBottom(bool animated, Completion completion) {
  // What covers the panel and full screen keep the panel's view out of its window: they go first.
  dismissWhatCoversThePanel();
  leaveFullScreenAtOnce();
  // A panel outside any view is left alone, but only after covers and full screen have been
  // cleared.
  if (!view()->superview()) return;
  scheduleStop();
  moveDownTo(header_->frame().height(), animated, std::move(completion));
}

void ZarnTVPullUpViewController::moveDownToCompletelyHide(bool animated, Completion completion) {
  dismissWhatCoversThePanel();
  leaveFullScreenAtOnce();
  if (!view()->superview()) return;
  ZARNTVOutManager::defaultManager().stopTVOut();
  scheduleStop();
  moveDownTo(0, animated, std::move(completion));
}

void ZarnTVPullUpViewController::moveUpToShowTVBarAtBottom(bool animated, Completion completion) {
  auto panel = view();
  auto super = panel->superview();
  // Open (or opening), the panel has no bar to bring back: a screen that appears under it (the
  // one a menu entry installed as a link opened the channel) leaves it open.
  if (!super || isOpen()) return;
  const auto frame = panel->frame();
  // Measured against the current superview, not hostHeight, so the bar lands at that view's bottom
  // edge.
  slideTo(ui::Rect(0, super->bounds().height() - header_->frame().height(), frame.width(), frame.height()), animated,
          std::move(completion));
}

void ZarnTVPullUpViewController::onHeaderExpandButtonTapped() {
  // The one button toggles: an open panel docks, any other opens with animation.
  if (isOpen()) {
    dock();
  } else {
    moveUpToTop(true);
  }
}

// The drag ------------------------------------------------------------------------------------------

void ZarnTVPullUpViewController::handlePan(ui::GestureRecognizer& recognizer) {
  using State = ui::GestureRecognizer::State;
  // Began records the start y and resumes the player; every event in between makes the panel
  // follow the finger; the end docks or opens it.
  auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
  // Made on every event, so the opening at the end of a drag has a window whose root it can check.
  const auto window = windowMadeIfMissing();
  auto panel = view();
  const auto frame = panel->frame();
  switch (pan.state()) {
    case State::Began:
      dragStartY_ = frame.y();
      zarnTVPlayer_->resumeTVPlayer();
      return;
    case State::Ended:
    case State::Cancelled:
    case State::Failed: {
      const double y = frame.y();
      const double h = panel->bounds().height();
      const double bar = header_->frame().height();
      // With a 548-point panel and a 50-point bar, a drag from the docked place (start y at least
      // 498) docks when released below y 365.3; a drag from the open place docks when released
      // below a third of the height, 182.7. Any other release opens.
      const bool fromDocked = dragStartY_ >= h - bar && y > 2 * h / 3;
      const bool fromOpen = dragStartY_ <= kStatusBarHeight && y > frame.height() / 3;
      if (fromDocked || fromOpen) {
        // The player ends its session only when one runs: a docking drag always asks.
        pendingStop_.invalidate();
        // Bumping the generation makes any pending opening completion stale.
        ++moveGeneration_;
        zarnTVPlayer_->stopTVPlayer();
        header_->setShowPullUpButton(true);
        // The docking work runs inside the animation block, so the re-parenting and the new frame
        // happen in one animated step that keeps the drag's x.
        ui::View::animateWithDuration(kMoveDuration, [weak = ns::weakFrom(this), x = frame.x()] {
          auto self = weak.lock();
          if (!self) return;
          self->zarnTVBarWillMoveToBottom();
          auto view = self->view();
          const auto now = view->frame();
          view->setFrame({x, self->hostHeight() - self->header_->frame().height(), now.width(), now.height()});
        });
        return;
      }
      pendingStop_.invalidate();
      const auto move = ++moveGeneration_;
      openingMove_ = move;
      header_->setShowPullUpButton(false);
      ui::View::animateWithDuration(
          kMoveDuration,
          [weak = ns::weakFrom(this), window] {
            auto self = weak.lock();
            if (!self || window->rootViewController() == self) return;
            auto view = self->view();
            view->setFrame({0, 0, view->bounds().width(), view->bounds().height()});
          },
          [weak = ns::weakFrom(this), move](bool) {
            auto self = weak.lock();
            if (!self || !self->enterWindowUnlessMovedSince(move)) return;
            // A running session (its stream, or an ad break with the stream closed) goes on.
            if (!self->zarnTVPlayer_->isSessionRunning()) {
              self->registerAsAppListener();
              self->zarnTVPlayer_->startTVPlayer();
              self->setupTVPlayerVolume();
            }
          });
      return;
    }
    default: {
      const auto super = panel->superview();
      // The panel's y is the drag's start plus the finger's vertical travel, each change animated
      // over kMoveDuration.
      const double t = pan.translationInView(super.get()).y;
      const ui::Rect target(frame.x(), dragStartY_ + t, frame.width(), frame.height());
      ui::View::animateWithDuration(kMoveDuration, [panel, target] { panel->setFrame(target); });
      return;
    }
  }
}

// The application and the left menu ----------------------------------------------------------------

void ZarnTVPullUpViewController::appWillResign() {
  // Only an open panel pauses when the app resigns; a docked one is left as it is.
  if (zarnTVPlayer_ && isOpen()) zarnTVPlayer_->pauseTVPlayer();
}

void ZarnTVPullUpViewController::appDidBecomeActive() {
  if (!zarnTVPlayer_ || !isOpen()) return;
  zarnTVPlayer_->resumeTVPlayer();
  setupTVPlayerVolume();
  // The panel's window, made again if it is gone, takes the panel as root and becomes key.
  const auto window = windowMadeIfMissing();
  window->setRootViewController(self());
  window->makeKeyAndVisible();
  // What covers full screen (a mail being written) stays as it was left, full screen under it.
  if (rotationHelper_ && !isAnythingOverFullScreen()) {
    // Full screen survives a trip to the background: the landscape controller comes up again,
    // with the status bar hidden before it is turned, so that it fills the screen.
    auto helper = rotationHelper_;
    // The same helper object is dismissed and presented again, both without animation.
    dismissViewControllerAnimated(false);
    ui::Application::sharedApplication().setStatusBarHidden(true, false);
    presentViewController(helper, false);
  }
}

// While the left menu is open the panel ignores touches; leftMenuClosed restores them.
void ZarnTVPullUpViewController::leftMenuOpened() { view()->setUserInteractionEnabled(false); }

void ZarnTVPullUpViewController::leftMenuClosed() { view()->setUserInteractionEnabled(true); }

void ZarnTVPullUpViewController::setupContent() {
  auto panel = view();
  const double width = panel->frame().width();
  const double barHeight = header_->frame().height();
  const double miniWidth = width - 20;
  // A 16:9 mini player inset 10 points: on a 320-point panel it is 300 wide and ceil(168.75) = 169
  // high, right under the bar.
  miniPlayerFrame_ = {10, barHeight, miniWidth, std::ceil(miniWidth * 9 / 16)};

  movieContainerView_ = ui::View::create(miniPlayerFrame_);
  movieContainerView_->setBackgroundColor(ui::Color::white(0.1, 0.9));
  movieContainerView_->setClipsToBounds(false);
  panel->addSubview(movieContainerView_);
  pinch_ = std::make_shared<ui::PinchGestureRecognizer>(
      ns::bindWeak(ns::weakFrom(this), &ZarnTVPullUpViewController::handlePinch));
  movieContainerView_->addGestureRecognizer(pinch_);

  // The player draws into the container; its delegate shares the controller's ownership, as the
  // app listener does.
  zarnTVPlayer_ = ZarnTVPlayer::initWithBaseView(movieContainerView_);
  zarnTVPlayer_->setDelegate(std::shared_ptr<ZarnTVPlayerDelegate>(self(), this));
  zarnTVPlayer_->setEnableBufferingIndicator(true);
  zarnTVPlayer_->setStreamUrl(ZarnTVCoordinator::defaultCoordinator().streamUrl());
  // The channel logo is hidden in the mini player; full screen shows it.
  zarnTVPlayer_->setShowZarnTVLogo(false);

  const auto buttonFont = ui::Font::fontWithName("ProximaNovaA-Semibold", 16);
  const auto grey = ui::Color::grayColor();
  const auto white = ui::Color::whiteColor();
  const double buttonsY = miniPlayerFrame_.maxY() + 10;
  watchLaterButton_ = zarn::buttonWithClearBackgroundWithText(
      ns::localizedString("zarn_tv_watch_later_button_title"), ui::Image::imageNamed("zarntv_watch_later_iPhone.png"),
      buttonFont, grey, white, 5, 100, barHeight, 160, barHeight);
  const auto watchLaterSize = watchLaterButton_->frame().size;
  watchLaterButton_->setFrame({10, buttonsY, watchLaterSize.width, watchLaterSize.height});
  watchLaterButton_->addTarget(this,
                               ns::bindWeak(ns::weakFrom(this), &ZarnTVPullUpViewController::onWatchLaterButtonTapped),
                               ui::ControlEventTouchUpInside);
  panel->addSubview(watchLaterButton_);

  shareButton_ = zarn::buttonWithClearBackgroundWithText(ns::localizedString("zarn_tv_share_button_title"),
                                                         ui::Image::imageNamed("zarntv_share_button_iPhone.png"),
                                                         buttonFont, grey, white, 3, 70, barHeight, 120, barHeight);
  const auto shareSize = shareButton_->frame().size;
  shareButton_->setFrame(
      {std::max(width * 0.5, watchLaterSize.width + 20), buttonsY, shareSize.width, shareSize.height});
  shareButton_->addTarget(this, ns::bindWeak(ns::weakFrom(this), &ZarnTVPullUpViewController::shareButtonTouched),
                          ui::ControlEventTouchUpInside);
  panel->addSubview(shareButton_);

  const double buttonsHeight = std::max(watchLaterSize.height, shareSize.height);
  scheduleList_ =
      TVScheduleList::create({0, buttonsY + buttonsHeight, width,
                              panel->frame().height() - barHeight - miniPlayerFrame_.height() - buttonsHeight - 10});
  panel->addSubview(scheduleList_->tableView());

  // The full-screen veil, just below the picture.
  veil_ = ui::View::create(ui::Screen::mainScreen()->bounds());
  veil_->setBackgroundColor(ui::Color::blackColor());
  veil_->setAlpha(0);
  panel->bringSubviewToFront(movieContainerView_);
  // The screen-sized veil sits behind the picture and fades in as full screen begins.
  panel->insertSubviewBelow(veil_, movieContainerView_);

  movieControlView_ = ZarnTVControlView::create(movieContainerView_->bounds());
  movieControlView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  movieContainerView_->addSubview(movieControlView_);
  movieControlView_->setDelegate(std::shared_ptr<ZarnTVControlViewDelegate>(self(), this));
  movieControlView_->setAlpha(1);
  movieControlView_->setEnableControlHeader(false);
  // The controls fading in and out change nothing else on the panel.
  movieControlView_->setHeaderWillHideBlock([] {});
  movieControlView_->setHeaderWillShowBlock([] {});
  // TVOutPicture ties the player, container and controls together to send the picture to an
  // external screen and bring it back.
  tvOut_ = std::make_shared<TVOutPicture>(zarnTVPlayer_, movieContainerView_, movieControlView_);

  contentObservers_.push_back(
      observe(kFacebookLoggedOutNotification, &ZarnTVPullUpViewController::onFacebookLoggedOut));
  contentObservers_.push_back(
      observe(sys::kReachabilityChangedNotification, &ZarnTVPullUpViewController::onReachabilityChanged));
  contentObservers_.push_back(
      observe(ui::UIDeviceOrientationDidChangeNotification, &ZarnTVPullUpViewController::onOrientationChanged));
  // Orientation notifications are switched on here; onOrientationChanged depends on them.
  ui::Device::currentDevice().beginGeneratingDeviceOrientationNotifications();
}

// Buttons and the overlay ----------------------------------------------------------------------------

void ZarnTVPullUpViewController::onWatchLaterButtonTapped() {
  const auto video = zarnTVPlayer_->currentVideo();
  // Nothing is added before the player has identified a video, and the helper's completion is
  // ignored.
  if (!video) return;
  zarn::ZMPlaylistManagerUIHelper::sharedHelper().addVideoToZTVWatchLaterPlaylist(video, true, movieContainerView_,
                                                                                  [](auto&&...) {});
}

void ZarnTVPullUpViewController::onShareButtonTapped(ui::Button& sender) {
  const auto video = zarnTVPlayer_->currentShareVideo();
  // Sharing needs a video with an ISRC. In full screen the rotation helper presents the share
  // interface, otherwise the panel does.
  if (!video || !video->isrc()) return;
  std::shared_ptr<ui::ViewController> controller = rotationHelper_;
  if (!controller) controller = self();
  // The tablet's popover points at the button: its frame in the view the share interface is shown in.
  const auto onView = movieContainerView_->superview();
  ui::Rect from = sender.frame();
  // When either view is missing the frame stays in the coordinates of the button's own superview.
  if (const auto holder = sender.superview(); holder && onView) from = holder->convertRectToView(from, onView.get());
  ZMSocialShareManager::defaultManager().onShareButtonTappedOnZarnTV(
      0, video, onView, from, controller, [](auto&&...) {}, [](auto&&...) {});
}

void ZarnTVPullUpViewController::shareButtonTouched() { onShareButtonTapped(*shareButton_); }

void ZarnTVPullUpViewController::onPauseButtonTapped() { zarnTVPlayer_->pauseTVPlayer(); }

void ZarnTVPullUpViewController::onPlayButtonTapped() { zarnTVPlayer_->resumeTVPlayer(); }

// The player's reports -------------------------------------------------------------------------------

void ZarnTVPullUpViewController::zarnTVPlayerDidDetectNewVideo(ZarnTVPlayer&, const std::shared_ptr<Video>& video) {
  if (!video) return;
  // The channel's own promotional spots carry no banner.
  if (video->recordLabel() && ns::equalsIgnoringCase(*video->recordLabel(), kPromotionalSpotsLabel)) {
    video->setTitle(std::nullopt);
    video->setArtist(std::nullopt);
  }
  movieControlView_->updateAndShowMetadataBanner(video);
}

void ZarnTVPullUpViewController::zarnTVPlayerWillPlayMidroll(ZarnTVPlayer&) {
  // No controls during an ad break.
  movieControlView_->removeFromSuperview();
}

void ZarnTVPullUpViewController::zarnTVPlayerWillBeginPlaying(ZarnTVPlayer&) {
  // Controls taken away for an ad break come back when the stream begins again.
  if (!movieControlView_->superview()) movieContainerView_->addSubview(movieControlView_);
  zarnTVPlayer_->resumeTVPlayer();
}

// Facebook and the network -----------------------------------------------------------------------------

void ZarnTVPullUpViewController::onFacebookLoggedOut() {
  movieControlView_->hideFullScreenButton();
  zarnTVPlayer_->setVolume(0);
}

void ZarnTVPullUpViewController::onReachabilityChanged() {
  // Only an open panel reacts. Without Wi-Fi, TV-out always stops and the player stops as well
  // when the channel requires Wi-Fi; with Wi-Fi, TV-out starts if a screen is available and it is
  // not running. The player then updates its no-connection view.
  if (!isOpen()) return;
  const bool wifi = sys::Reachability::reachabilityForInternetConnection()->isReachableViaWiFi();
  if (ZarnTVCoordinator::defaultCoordinator().isWifiRequiredForZarnTV() && !wifi) zarnTVPlayer_->stopTVPlayer();
  auto& tvOut = ZARNTVOutManager::defaultManager();
  if (!wifi) {
    tvOut.stopTVOut();
  } else if (tvOut.isTVOutAvailable() && !tvOut.tvoutStarted()) {
    tvOut.startTVOut();
  }
  zarnTVPlayer_->adjustNoConnectionMessage();
}

bool ZarnTVPullUpViewController::isFullScreen() const {
  // Full screen is judged by width alone: any container wider than the mini frame counts.
  return movieContainerView_ && movieContainerView_->frame().width() > miniPlayerFrame_.width();
}

// Full screen ------------------------------------------------------------------------------------------

void ZarnTVPullUpViewController::presentRotationHelperIfMissing() {
  // The helper is made once per full-screen stay; animateToMiniPlayer clears it, so the next entry
  // makes a new one.
  if (rotationHelper_) return;
  rotationHelper_ = ZarnRotationHelperViewController::create();
  rotationHelper_->setDidAppearBlock(ns::bindWeak(ns::weakFrom(this), &ZarnTVPullUpViewController::applyHeldBackTurn));
  presentViewController(rotationHelper_, false);
}

// Two steps: the veil fades in, then the container moves into the helper's view and grows to the
// screen with width and height swapped for landscape. If the helper was cleared during the fade,
// nothing more happens and then is never called.
void ZarnTVPullUpViewController::animateToFullScreen(std::function<void()> then) {
  auto veil = veil_;
  ui::View::animateWithDuration(
      kMoveDuration, [veil] { veil->setAlpha(1); },
      [weak = ns::weakFrom(this), then = std::move(then)](bool) {
        auto self = weak.lock();
        if (!self || !self->rotationHelper_) return;
        auto container = self->movieContainerView_;
        if (container->superview() == self->view()) {
          container->removeFromSuperview();
          self->rotationHelper_->view()->addSubview(container);
        }
        ui::View::animateWithDuration(
            kMoveDuration,
            [self, container] {
              const auto screen = ui::Screen::mainScreen()->bounds();
              container->setFrame({0, 0, screen.height(), screen.width()});
              // While TV-out plays, the player's base view is left as it is.
              if (!self->isPlayingOnTV()) self->zarnTVPlayer_->setBaseView(container);
              self->movieContainerViewWillAnimateToFullScreen();
              self->movieControlView_->setFrame(container->bounds());
              self->movieControlView_->willAnimateToOrientation(ui::InterfaceOrientation::LandscapeLeft);
            },
            [then](bool) {
              if (then) then();
            });
      });
}

void ZarnTVPullUpViewController::animateToMiniPlayer(std::function<void()> then) {
  // The status bar turns back to portrait and reappears first; the veil is made opaque at once and
  // then fades as the container shrinks.
  app().setStatusBarOrientation(ui::InterfaceOrientation::Portrait, true);
  app().setStatusBarHidden(false, false);
  veil_->setAlpha(1);
  auto panel = view();
  auto container = movieContainerView_;
  if (container->superview() != panel) {
    container->removeFromSuperview();
    panel->addSubview(container);
  }
  // Cleared at once, so that a quick return to full screen makes a new one.
  rotationHelper_.reset();
  dismissViewControllerAnimated(false);
  ui::View::animateWithDuration(
      kMoveDuration,
      [self = self(), container] {
        self->veil_->setAlpha(0);
        container->setFrame(self->miniPlayerFrame_);
        if (!self->isPlayingOnTV()) self->zarnTVPlayer_->setBaseView(container);
        self->movieContainerViewWillAnimateToMiniPlayerScreen();
        self->movieControlView_->setFrame(container->bounds());
        self->movieControlView_->willAnimateToOrientation(ui::InterfaceOrientation::Portrait);
      },
      [then = std::move(then)](bool) {
        if (then) then();
      });
}

// Ignored before the view loads. Entering full screen sets the status bar opposite the device: a
// device held LandscapeRight gives an interface LandscapeLeft, and every other device orientation
// gives LandscapeRight.
void ZarnTVPullUpViewController::toggleFullScreen() {
  if (!isViewLoaded()) return;
  // The person chose the picture's size: an earlier turn no longer asks for another.
  turnHeldBack_ = false;
  if (isFullScreen()) {
    animateToMiniPlayer({});
    return;
  }
  // The landscape controller is presented while the interface is still portrait, so that the
  // presentation turns it; the status bar then takes the side the device is held on.
  app().setStatusBarHidden(true, false);
  presentRotationHelperIfMissing();
  const bool deviceRight = ui::Device::currentDevice().orientation() == ui::DeviceOrientation::LandscapeRight;
  app().setStatusBarOrientation(
      deviceRight ? ui::InterfaceOrientation::LandscapeLeft : ui::InterfaceOrientation::LandscapeRight, true);
  animateToFullScreen({});
}

void ZarnTVPullUpViewController::leaveFullScreen() {
  if (isFullScreen()) toggleFullScreen();
}

void ZarnTVPullUpViewController::dock() { moveDownToBottom(true, {}); }

// The helper's covers go first, then whatever the panel presents other than the helper, which
// leaveFullScreenAtOnce takes down afterwards.
void ZarnTVPullUpViewController::dismissWhatCoversThePanel() {
  // A composer or a dialog over the panel or its full screen belongs to the channel: the screen
  // the panel gives way to must not open under it.
  if (rotationHelper_ && rotationHelper_->presentedViewController())
    rotationHelper_->dismissViewControllerAnimated(false);
  if (const auto presented = presentedViewController(); presented && presented != rotationHelper_) {
    dismissViewControllerAnimated(false);
  }
}

// Keeps the visible sheets whose host view lies inside root; popoversShownIn does the same for
// popovers.
std::vector<std::shared_ptr<ui::ActionSheet>> ZarnTVPullUpViewController::sheetsShownIn(const ui::View& root) {
  std::vector<std::shared_ptr<ui::ActionSheet>> shown;
  for (const auto& sheet : ui::ActionSheet::visibleActionSheets()) {
    if (const auto in = sheet->shownInView(); in && in->isDescendantOfView(&root)) shown.push_back(sheet);
  }
  return shown;
}

std::vector<std::shared_ptr<ui::PopoverController>> ZarnTVPullUpViewController::popoversShownIn(const ui::View& root) {
  std::vector<std::shared_ptr<ui::PopoverController>> shown;
  for (const auto& popover : ui::PopoverController::visiblePopovers()) {
    if (const auto in = popover->presentedInView(); in && in->isDescendantOfView(&root)) shown.push_back(popover);
  }
  return shown;
}

// Only an existing helper can be covered, by a controller it presents or by a sheet or popover
// inside its view.
bool ZarnTVPullUpViewController::isAnythingOverFullScreen() const {
  if (!rotationHelper_) return false;
  if (rotationHelper_->presentedViewController()) return true;
  const auto fullScreen = rotationHelper_->view();
  return !sheetsShownIn(*fullScreen).empty() || !popoversShownIn(*fullScreen).empty();
}

bool ZarnTVPullUpViewController::isCovered() {
  const auto presented = presentedViewController();
  // The helper the panel presents is not a cover; anything else it presents, or anything over full
  // screen, is.
  if ((presented && presented != rotationHelper_) || isAnythingOverFullScreen()) return true;
  // A sheet or a popover over the mini player (the share menu, for one).
  const auto panel = view();
  return !sheetsShownIn(*panel).empty() || !popoversShownIn(*panel).empty();
}

void ZarnTVPullUpViewController::holdTurnBack() {
  turnHeldBack_ = true;
  // A composer tells its closing by the did-appear of what it covered; a sheet or a popover does
  // not, so the panel waits for each one's dismissal.
  const auto whenClosed = [weak = ns::weakFrom(this)] {
    if (const auto self = weak.lock()) self->applyHeldBackTurn();
  };
  std::vector<std::shared_ptr<ui::View>> roots{view()};
  if (rotationHelper_) roots.push_back(rotationHelper_->view());
  for (const auto& root : roots) {
    // Every sheet and popover gets the handler; applyHeldBackTurn does nothing while another still
    // covers the panel, so only the last dismissal acts.
    for (const auto& sheet : sheetsShownIn(*root)) sheet->afterDismissal(whenClosed);
    for (const auto& popover : popoversShownIn(*root)) popover->afterDismissal(whenClosed);
  }
}

void ZarnTVPullUpViewController::applyHeldBackTurn() {
  // The flag is cleared before the deferred call, so further dismissals queue no second turn.
  if (!turnHeldBack_ || isCovered()) return;
  turnHeldBack_ = false;
  // After the dismissal has ended, so that presenting full screen does not overlap it; a docking
  // meanwhile (a link) leaves nothing to do.
  ns::dispatchMain(ns::bindWeak(ns::weakFrom(this), &ZarnTVPullUpViewController::onOrientationChanged));
}

void ZarnTVPullUpViewController::leaveFullScreenAtOnce() {
  // Also runs when the helper exists but the container is still mini, as during the first step of
  // animateToFullScreen.
  if (rotationHelper_ || isFullScreen()) animateToMiniPlayer({});
}

void ZarnTVPullUpViewController::onExitButtonTapped() {
  // The status bar comes back, full screen is left inside an animation of kExitDuration, and the
  // panel docks when that ends, both through weak bindings.
  app().setStatusBarHidden(false, true);
  ui::View::animateWithDuration(kExitDuration,
                                ns::bindWeak(ns::weakFrom(this), &ZarnTVPullUpViewController::leaveFullScreen),
                                ns::bindWeak(ns::weakFrom(this), &ZarnTVPullUpViewController::dock));
}

void ZarnTVPullUpViewController::movieContainerViewWillAnimateToFullScreen() {
  // Full screen always shows the channel logo; the mini player shows it only while TV-out plays.
  zarnTVPlayer_->setShowZarnTVLogo(true);
  tvOut_->placeCaption(true);
}

void ZarnTVPullUpViewController::movieContainerViewWillAnimateToMiniPlayerScreen() {
  zarnTVPlayer_->setShowZarnTVLogo(isPlayingOnTV());
  if (auto rootView = zarn::navigator()->rootNavigationView()) {
    // The status bar's turns may have moved the main screen's content.
    const auto screen = ui::Screen::mainScreen()->bounds();
    // The main screen's root view is put back below the status bar at the full screen width.
    rootView->setFrame({0, kStatusBarHeight, screen.width(), screen.height() - kStatusBarHeight});
  }
  tvOut_->placeCaption(false);
}

void ZarnTVPullUpViewController::onOrientationChanged() {
  // The newest position of the device is the one that counts.
  turnHeldBack_ = false;
  if (!isViewLoaded() || !isOpen()) return;
  const auto key = app().keyWindow();
  const auto root = key ? key->rootViewController() : nullptr;
  // Turns count only while the key window shows the panel or its helper.
  if (!root || (root != self() && root != rotationHelper_)) return;
  using D = ui::DeviceOrientation;
  using I = ui::InterfaceOrientation;
  const auto device = ui::Device::currentDevice().orientation();
  const auto bar = app().statusBarOrientation();
  // A device at LandscapeLeft enters full screen unless the bar is already at LandscapeRight,
  // which means full screen is shown; face-up or upside-down devices change nothing.
  const bool toLandscape = (device == D::LandscapeLeft && bar != I::LandscapeRight) ||
                           (device == D::LandscapeRight && bar != I::LandscapeLeft);
  const bool toPortrait = device == D::Portrait && ui::isLandscape(bar);
  if (!toLandscape && !toPortrait) return;
  // A composer, a dialog, a sheet or a popover over the panel (sharing, for one) keeps the panel
  // as it is: the status bar may have turned with the composer, not with the picture, and
  // leaving or entering full screen would dismiss what the person is writing.
  if (isCovered()) {
    holdTurnBack();
    return;
  }
  if (toLandscape) {
    app().setStatusBarHidden(true, false);
    presentRotationHelperIfMissing();
    // Once full screen is in place the player re-lays out its no-connection view, through a weak
    // binding.
    animateToFullScreen(ns::bindWeak(zarnTVPlayer_, &ZarnTVPlayer::adjustNoConnectionMessage));
    return;
  }
  animateToMiniPlayer(ns::bindWeak(zarnTVPlayer_, &ZarnTVPlayer::adjustNoConnectionMessage));
}

void ZarnTVPullUpViewController::handlePinch(ui::GestureRecognizer& recognizer) {
  auto& pinch = static_cast<ui::PinchGestureRecognizer&>(recognizer);
  // Only the end of a pinch counts, and its velocity's sign gives the direction.
  if (pinch.state() != ui::GestureRecognizer::State::Ended) return;
  const double velocity = pinch.velocity();
  const double width = movieContainerView_->frame().width();
  // A container at least as wide as the screen is full screen, and exactly the mini width is the
  // mini player; widths in between do nothing.
  if (velocity < 0 && width >= ui::Screen::mainScreen()->bounds().width()) {
    toggleFullScreen();  // pinching in leaves full screen
  } else if (velocity > 0 && width == miniPlayerFrame_.width()) {
    toggleFullScreen();  // pinching out enters it
  }
}

// The external screen ------------------------------------------------------------------------------------

bool ZarnTVPullUpViewController::isPlayingOnTV() const { return TVOutPicture::isPlaying(); }

// TV-out starting sends the picture out, and its stopping brings the picture back.
void ZarnTVPullUpViewController::tvOutDidStart() { tvOut_->send(); }

void ZarnTVPullUpViewController::tvOutDidStop() { tvOut_->bringBack(); }

// A newly connected screen starts TV-out; this observer is active only while the panel is open.
void ZarnTVPullUpViewController::tvDidConnect() { ZARNTVOutManager::defaultManager().startTVOut(); }
