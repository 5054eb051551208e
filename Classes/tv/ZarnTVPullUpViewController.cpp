#include "Classes/tv/ZarnTVPullUpViewController.h"

#include "Classes/output/ZARNTVOutManager.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/tv/ZarnRotationHelperViewController.h"
#include "Classes/tv/ZarnTVCoordinator.h"
#include "Classes/tv/ZarnTVPullUpHeaderView.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Color.h"
#include "platform/ui/Device.h"
#include "platform/ui/Window.h"

namespace {

// The open panel's window belongs to the process, not to the panel: the window keeps its root
// controller (the panel) alive, so a panel that kept its own window would keep itself for ever.
ns::ProcessHook<std::shared_ptr<ui::Window>>& panelWindow() {
  static ns::ProcessHook<std::shared_ptr<ui::Window>> hook;
  return hook;
}

}  // namespace

std::shared_ptr<ZarnTVPullUpViewController> ZarnTVPullUpViewController::self() {
  return std::static_pointer_cast<ZarnTVPullUpViewController>(shared_from_this());
}

std::weak_ptr<ZarnTVPullUpViewController> ZarnTVPullUpViewController::weakSelf() { return self(); }

ns::ObserverToken ZarnTVPullUpViewController::observe(std::string_view name,
                                                      void (ZarnTVPullUpViewController::*handler)()) {
  return ns::NotificationCenter::defaultCenter().addObserver(name, [weak = weakSelf(), handler](const auto&) {
    if (auto panel = weak.lock()) ((*panel).*handler)();
  });
}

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

  header_ = ZarnTVPullUpHeaderView::create(
      {0, 0, panel->frame().width(), ZarnTVCoordinator::defaultCoordinator().pullUpBarHeight()});
  header_->setController(weakSelf());
  panel->addSubview(header_);
  pan_ = std::make_shared<ui::PanGestureRecognizer>([weak = weakSelf()](ui::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->handlePan(static_cast<ui::PanGestureRecognizer&>(recognizer));
  });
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
  leftMenuObservers_.clear();
  leftMenuObservers_.push_back(observe(kLeftMenuExpendedNotification, &ZarnTVPullUpViewController::leftMenuOpened));
  leftMenuObservers_.push_back(observe(kLeftMenuClosedNotification, &ZarnTVPullUpViewController::leftMenuClosed));
}

void ZarnTVPullUpViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  leftMenuObservers_.clear();
}

bool ZarnTVPullUpViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) {
  return orientation == ui::InterfaceOrientation::Portrait;
}

unsigned ZarnTVPullUpViewController::supportedInterfaceOrientations() { return ui::InterfaceOrientationMaskPortrait; }

// Opening ------------------------------------------------------------------------------------------

void ZarnTVPullUpViewController::registerAsAppListener() {
  zarn::navigator()->registerAppListener(std::shared_ptr<ApplicationListener>(self(), this));
}

void ZarnTVPullUpViewController::setupTVPlayerVolume() {
  if (zarnTVPlayer_) zarnTVPlayer_->setVolume(kOpenVolume);
}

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
  window->setRootViewController(nullptr);
  if (panelWindow().get() == window) panelWindow().set(nullptr);
  ztvWindow_.reset();
}

void ZarnTVPullUpViewController::moveUpToTop(bool animated) {
  auto panel = view();
  auto super = panel->superview();
  if (!super) return;
  // A stop requested by a docking just before must not end the session this opening resumes.
  pendingStop_.invalidate();
  ++moveGeneration_;
  zarnTVPlayer_->resumeTVPlayer();
  super->bringSubviewToFront(panel);
  registerAsAppListener();
  zarnTVPlayer_->startTVPlayer();
  setupTVPlayerVolume();
  if (!animated) {
    panel->setFrame(panel->bounds());
    header_->setShowPullUpButton(false);
    zarnTVBarDidMoveToTop();
    return;
  }
  header_->setShowPullUpButton(false);
  ui::View::animateWithDuration(
      kMoveDuration, [panel] { panel->setFrame(panel->bounds()); },
      [weak = weakSelf()](bool) {
        if (auto self = weak.lock()) self->zarnTVBarDidMoveToTop();
      });
}

void ZarnTVPullUpViewController::zarnTVBarDidMoveToTop() {
  tvOutObservers_.clear();
  tvOutObservers_.push_back(observe(kZARNTVOUTDIDSTARTNOTIFICATION, &ZarnTVPullUpViewController::tvOutDidStart));
  tvOutObservers_.push_back(observe(kZARNTVOUTDIDSTOPNOTIFICATION, &ZarnTVPullUpViewController::tvOutDidStop));
  tvOutObservers_.push_back(observe(ui::UIScreenDidConnectNotification, &ZarnTVPullUpViewController::tvDidConnect));
  header_->setShowTicker(false);
  const auto window = windowMadeIfMissing();
  auto panel = view();
  if (window->rootViewController() != self()) {
    panel->removeFromSuperview();
    window->setRootViewController(self());
    window->makeKeyAndVisible();
  }
  const auto bounds = window->frame();
  panel->setFrame({0, kStatusBarHeight, bounds.width(), bounds.height() - kStatusBarHeight});
  if (zarnTVPlayer_ && sendViewToExternalScreenIfPossible(zarnTVPlayer_->movieContainerView())) {
    sendAccessoryViewsToExternalScreen(true);
  }
}

// Docking and hiding -------------------------------------------------------------------------------

void ZarnTVPullUpViewController::zarnTVBarWillMoveToBottom() {
  // TV-out stops while its observers still listen, so that the picture comes back from the
  // external window before the panel stops following it.
  ZARNTVOutManager::defaultManager().stopTVOut();
  tvOutObservers_.clear();
  header_->setShowTicker(true);
  if (auto main = zarn::navigator()->mainWindow()) main->makeKeyAndVisible();
  releaseWindow();
  auto panel = view();
  panel->removeFromSuperview();
  if (auto host = hostController()) host->view()->addSubview(panel);
  // Leaving its window made the panel disappear; back on the host screen it follows the left
  // menu again, as after an installation.
  observeLeftMenu();
}

void ZarnTVPullUpViewController::scheduleStop() {
  pendingStop_ = ns::Timer::scheduledTimer(kStopDelay, false, [weak = weakSelf()](ns::Timer&) {
    if (auto self = weak.lock(); self && self->zarnTVPlayer_) self->zarnTVPlayer_->stopTVPlayer();
  });
}

double ZarnTVPullUpViewController::hostHeight() const {
  const auto host = hostController();
  return host ? host->view()->bounds().height() : ui::Screen::mainScreen()->bounds().height();
}

void ZarnTVPullUpViewController::moveDownTo(double offsetFromBottom, bool animated, Completion completion) {
  zarnTVBarWillMoveToBottom();
  const auto frame = view()->frame();
  slideTo(ui::Rect(0, hostHeight() - offsetFromBottom, frame.width(), frame.height()), animated, std::move(completion));
}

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
      [weak = weakSelf(), move, completion = std::move(completion)](bool) {
        // A move begun meanwhile (an opening, say) owns the button now.
        if (auto self = weak.lock(); self && self->moveGeneration_ == move) self->header_->setShowPullUpButton(true);
        if (completion) completion();
      });
}

void ZarnTVPullUpViewController::moveDownToBottom(bool animated, Completion completion) {
  // Full screen keeps the panel's view out of its window: it is left first.
  leaveFullScreenAtOnce();
  if (!view()->superview()) return;
  scheduleStop();
  moveDownTo(header_->frame().height(), animated, std::move(completion));
}

void ZarnTVPullUpViewController::moveDownToCompletelyHide(bool animated, Completion completion) {
  leaveFullScreenAtOnce();
  if (!view()->superview()) return;
  ZARNTVOutManager::defaultManager().stopTVOut();
  scheduleStop();
  moveDownTo(0, animated, std::move(completion));
}

void ZarnTVPullUpViewController::moveUpToShowTVBarAtBottom(bool animated, Completion completion) {
  auto panel = view();
  auto super = panel->superview();
  if (!super) return;
  const auto frame = panel->frame();
  slideTo(ui::Rect(0, super->bounds().height() - header_->frame().height(), frame.width(), frame.height()), animated,
          std::move(completion));
}

void ZarnTVPullUpViewController::onHeaderExpandButtonTapped() {
  if (isOpen()) {
    moveDownToBottom(true, {});
  } else {
    moveUpToTop(true);
  }
}

// The drag ------------------------------------------------------------------------------------------

void ZarnTVPullUpViewController::handlePan(ui::PanGestureRecognizer& pan) {
  using State = ui::GestureRecognizer::State;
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
      const bool fromDocked = dragStartY_ >= h - bar && y > 2 * h / 3;
      const bool fromOpen = dragStartY_ <= kStatusBarHeight && y > frame.height() / 3;
      if (fromDocked || fromOpen) {
        // The player ends its session only when one runs: a docking drag always asks.
        pendingStop_.invalidate();
        zarnTVPlayer_->stopTVPlayer();
        header_->setShowPullUpButton(true);
        ui::View::animateWithDuration(kMoveDuration, [weak = weakSelf(), x = frame.x()] {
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
      ++moveGeneration_;
      header_->setShowPullUpButton(false);
      ui::View::animateWithDuration(
          kMoveDuration,
          [weak = weakSelf(), window] {
            auto self = weak.lock();
            if (!self || window->rootViewController() == self) return;
            auto view = self->view();
            view->setFrame({0, 0, view->bounds().width(), view->bounds().height()});
          },
          [weak = weakSelf()](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->zarnTVBarDidMoveToTop();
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
      const double t = pan.translationInView(super.get()).y;
      const ui::Rect target(frame.x(), dragStartY_ + t, frame.width(), frame.height());
      ui::View::animateWithDuration(kMoveDuration, [panel, target] { panel->setFrame(target); });
      return;
    }
  }
}

// The application and the left menu ----------------------------------------------------------------

void ZarnTVPullUpViewController::appWillResign() {
  if (zarnTVPlayer_ && isOpen()) zarnTVPlayer_->pauseTVPlayer();
}

void ZarnTVPullUpViewController::appDidBecomeActive() {
  if (!zarnTVPlayer_ || !isOpen()) return;
  zarnTVPlayer_->resumeTVPlayer();
  setupTVPlayerVolume();
  const auto window = windowMadeIfMissing();
  window->setRootViewController(self());
  window->makeKeyAndVisible();
  if (rotationHelper_) {
    // Full screen survives a trip to the background: the landscape controller comes up again,
    // with the status bar hidden before it is turned, so that it fills the screen.
    auto helper = rotationHelper_;
    dismissViewControllerAnimated(false);
    ui::Application::sharedApplication().setStatusBarHidden(true, false);
    presentViewController(helper, false);
  }
}

void ZarnTVPullUpViewController::leftMenuOpened() { view()->setUserInteractionEnabled(false); }

void ZarnTVPullUpViewController::leftMenuClosed() { view()->setUserInteractionEnabled(true); }
