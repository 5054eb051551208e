/*
 * The base table screen, which subclasses extend through hooks. loadView wraps the table in a dark
 * container view and makes the screen the host of the pull-to-reload, banner and playlist-sheet
 * helpers. viewDidLoad then adds the spinner, runs the initVariables and initTableView hooks, and
 * subscribes to app-state and TV notifications. Each appear and disappear clears any banner, and
 * the left-menu observers live only from appear to disappear. Application-level answers come from
 * BaseScreenHost::current().
 */
#include "Classes/screens/ZarnBaseViewController.h"

#include "Classes/model/EntityBase.h"
#include "Classes/model/Video.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/shell/AlertPrompt.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/shell/ShellTags.h"
#include "Classes/shell/TVBarHost.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

namespace {

const ui::Color kScreenColour = ui::Color::rgb255(30, 30, 32);
const ui::Color kSeparatorColour = ui::Color::white(0.173);
constexpr const char* kNavigationBarImage = "Nav_Bar_3_0.png";

}  // namespace

ZarnBaseViewController::~ZarnBaseViewController() = default;

void ZarnBaseViewController::loadView() {
  ui::TableViewController::loadView();
  const auto table = tableView();
  // The container takes the table's frame and becomes the view, so views added to it stay in place
  // while the table scrolls.
  const auto container = ui::View::create(table->frame());
  container->setBackgroundColor(kScreenColour);
  // The table keeps its height but moves to the container's origin and takes its width.
  table->setFrame(ui::Rect(0, 0, container->bounds().width(), table->frame().height()));
  container->addSubview(table);
  setView(container);
  // shared_from_this needs the screen to be owned by a shared_ptr already; each helper keeps it
  // weakly.
  const auto self = std::dynamic_pointer_cast<ZarnBaseViewController>(shared_from_this());
  pullToReload_.setHost(self);
  banner_.setHost(self);
  playlistSheet_.setHost(self);
}

// The header is as tall as the whole view and sits that far above the first row.
double ZarnBaseViewController::pullToReloadHeaderHeight() { return view()->bounds().height(); }

void ZarnBaseViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  view()->setAutoresizesSubviews(true);
  const auto nav = navigationController();
  if (nav) nav->view()->setAutoresizesSubviews(true);
  // The bar image is set here only on phones; viewWillAppear sets it again on every device.
  if (nav && ui::Device::currentDevice().userInterfaceIdiom() == ui::UserInterfaceIdiom::Phone) {
    nav->navigationBar()->setBackgroundImage(ui::Image::imageNamed(kNavigationBarImage));
  }
  viewDidLoadRan_ = true;
  // A header for refresh that was enabled before the view loaded can only be made now.
  pullToReload_.viewDidLoad();
  spinner_ = zarn::ZMSpinnerV3::create(view()->bounds());
  view()->addSubview(spinner_);
  // The hooks run after the spinner exists, so a subclass can use it there; initVariables also
  // makes the banner's ad wrapper, after loadView set its host.
  initVariables();
  initTableView();

  auto& center = ns::NotificationCenter::defaultCenter();
  // The tokens are members: each handler goes with the screen.
  if (ui::Device::currentDevice().isMultitaskingSupported()) {
    foregroundObserver_ = center.addObserver(ui::UIApplicationDidBecomeActiveNotification,
                                             [this](const ns::Notification& n) { enterForeground(n); });
    backgroundObserver_ = center.addObserver(ui::UIApplicationDidEnterBackgroundNotification,
                                             [this](const ns::Notification& n) { enterBackground(n); });
  }
  // Registered on every device, unlike the foreground and background observers above.
  tvLegitObserver_ = center.addObserver(kZarnTVBecomeLegitNotification,
                                        [this](const ns::Notification& n) { onZarnTVBecomeLegit(&n); });
}

void ZarnBaseViewController::viewWillAppear(bool animated) {
  ui::TableViewController::viewWillAppear(animated);
  const auto nav = navigationController();
  if (nav) nav->navigationBar()->setBackgroundImage(ui::Image::imageNamed(kNavigationBarImage));
  const auto table = tableView();
  // Clears the selection left by the row that was tapped before a push.
  if (const auto selected = table->indexPathForSelectedRow()) table->deselectRowAtIndexPath(*selected, false);
  // Any banner from an earlier appearance is taken down; a new one appears only when a request
  // completes.
  clearAds();
  BaseScreenHost::current()->hideQXAlertModalView();

  auto& center = ns::NotificationCenter::defaultCenter();
  // Registered again on each appear and reset in viewDidDisappear, so a screen that is not shown
  // does not change its view's touch handling.
  menuClosedObserver_ =
      center.addObserver(kLeftMenuClosedNotification, [this](const ns::Notification& n) { leftMenuClosed(n); });
  menuOpenedObserver_ =
      center.addObserver(kLeftMenuExpendedNotification, [this](const ns::Notification& n) { leftMenuOpened(n); });
  // Called with no notification so a TV channel that became legit while the screen was away still
  // resizes the table.
  onZarnTVBecomeLegit(nullptr);
  if (nav) nav->setNavigationBarHidden(false, true);
}

void ZarnBaseViewController::viewDidAppear(bool animated) {
  ui::TableViewController::viewDidAppear(animated);
  // The docked TV bar is shown only when a menu container exists; the StandInHost has none.
  if (const auto container = BaseScreenHost::current()->menuContainer()) container->showZarnTVBar(true, nullptr);
}

void ZarnBaseViewController::viewWillDisappear(bool animated) {
  ui::TableViewController::viewWillDisappear(animated);
  clearAds();
}

void ZarnBaseViewController::viewDidDisappear(bool animated) {
  ui::TableViewController::viewDidDisappear(animated);
  clearAds();
  menuClosedObserver_.reset();
  menuOpenedObserver_.reset();
}

void ZarnBaseViewController::viewDidUnload() {
  ui::TableViewController::viewDidUnload();
  ns::log("viewDidUnload ZarnBaseViewController");
  pullToReload_.viewDidUnload();
}

// Hooks.

void ZarnBaseViewController::initVariables() {
  // The indicator is centred at kLoadingViewCenter but is only added to the view by
  // showLoadingView.
  loadingView_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White);
  loadingView_->setCenter(kLoadingViewCenter);
  banner_.makeFreeWheelAdManager();
}

void ZarnBaseViewController::initTableView() {
  const auto table = tableView();
  table->setSeparatorColor(kSeparatorColour);
  table->setBackgroundColor(kScreenColour);
  // A zero-size footer is set only when there is none, so a footer a subclass set earlier stays.
  if (!table->tableFooterView()) table->setTableFooterView(ui::Label::create(ui::Rect()));
}

int ZarnBaseViewController::rowCount() const { return static_cast<int>(entities_.size()); }

int ZarnBaseViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return rowCount(); }

std::shared_ptr<ui::TableViewCell> ZarnBaseViewController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                          const ui::IndexPath&) {
  return nullptr;
}

std::optional<double> ZarnBaseViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& path) {
  // The row at index rowCount(), one past the last entity, is taken as the "show more" row and
  // gets kMoreRowHeight.
  return path.row == rowCount() ? kMoreRowHeight : kRowHeight;
}

void ZarnBaseViewController::animateReload() { tableView()->reloadData(); }

// Stamps the refresh time, which enterBackground clears.
void ZarnBaseViewController::refreshContent() { lastUpdatedTime_ = ns::Clock::current().now(); }

void ZarnBaseViewController::pullDownToReloadAction() { ns::log("TODO: Overload this"); }

void ZarnBaseViewController::onZarnTVBecomeLegit(const ns::Notification*) {
  // Once tvAdjusted_ is set, later calls do nothing, so the table is resized at most once per
  // screen.
  if (tvAdjusted_) return;
  ui::View::animateWithDuration(kTVBarAdjustmentDuration, [this] {
    const auto host = BaseScreenHost::current();
    // The check runs inside the animation block: when the channel is not legit nothing changes and
    // tvAdjusted_ stays false, so a later appear or notification tries again.
    if (!host->isZarnTVLegit()) return;
    tvAdjusted_ = true;
    const double width = view()->frame().width();
    // For example, a screen 480 high less 20, 44 and 40 for the three bars gives a table 376 high.
    const double height =
        ui::Screen::mainScreen()->bounds().height() - kStatusBarHeight - kNavigationBarHeight - host->pullUpBarHeight();
    const auto table = tableView();
    table->setFrame(ui::Rect(0, 0, width, height));
    // The height is the screen's, not the view's: a pushed screen is shortened here before its
    // navigation controller gives its view the final size, which must not take the height again.
    table->setAutoresizingMask(table->autoresizingMask() & ~ui::AutoresizingFlexibleHeight);
  });
}

// While the left menu is open the screen ignores touches, and leftMenuClosed gives them back.
void ZarnBaseViewController::leftMenuOpened(const ns::Notification&) { view()->setUserInteractionEnabled(false); }

void ZarnBaseViewController::leftMenuClosed(const ns::Notification&) { view()->setUserInteractionEnabled(true); }

void ZarnBaseViewController::enterBackground(const ns::Notification&) { lastUpdatedTime_.reset(); }

// Services.

bool ZarnBaseViewController::isConnected() {
  // When offline it shows the no-internet alert and settles a loading pull-to-reload header, so
  // callers only need to stop on false.
  if (BaseScreenHost::current()->isInternetReachable()) return true;
  zarn::ZarnAlertManager::defaultManager().showNoInternetAlert();
  pullToReload_.settle();
  return false;
}

void ZarnBaseViewController::showLoadingView() {
  ns::log("Showing loading view");
  view()->addSubview(loadingView_);
  loadingView_->startAnimating();
}

void ZarnBaseViewController::hideLoadingView() {
  loadingView_->stopAnimating();
  if (loadingView_->superview()) loadingView_->removeFromSuperview();
}

void ZarnBaseViewController::showLoadingIndicatorWithMessage(const std::string& message) {
  // The spinner may have been taken off the view; it is put back and brought in front of any
  // subviews added since.
  if (!spinner_->superview()) view()->addSubview(spinner_);
  view()->bringSubviewToFront(spinner_);
  spinner_->setMessage(message);
  spinner_->startSpinning();
}

// This only stops the spinning; the spinner stays in the view.
void ZarnBaseViewController::dismissLoadingIndicator() { spinner_->stopSpinning(); }

void ZarnBaseViewController::customizeBackButtonAppearance() {
  const auto image = ui::Image::imageNamed("btn_back_arrow.png");
  const ui::Size size = ui::sizeForControl(image);
  const auto button = ui::Button::create(ui::Rect(0, 0, size.width + 10, size.height));
  button->setImage(image);
  button->setAccessibilityLabel(ns::localizedString("NavBar_Back_Label"));
  // Bound weakly, so a tap that comes after the screen is gone does nothing.
  button->addTarget(this, ns::bindWeak(weak_from_this(), &ZarnBaseViewController::backButtonSelected),
                    ui::ControlEventTouchUpInside);
  navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(button));
}

void ZarnBaseViewController::backButtonSelected() {
  if (const auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void ZarnBaseViewController::renderEmptyTableFooter() { tableView()->setTableFooterView(ui::View::create(ui::Rect())); }

void ZarnBaseViewController::renderTitleInSmallerFont() {
  const auto label = ui::Label::create(ui::Rect(0, 0, 120, 30));
  label->setFont(ui::Font::boldSystemFontOfSize(12));
  label->setTextColor(ui::Color::whiteColor());
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(title());
  navigationItem()->setTitleView(label);
}

void ZarnBaseViewController::homeButtonOnNavBarPressed() {
  // The menu container listens for the name alone; the name string itself is the sender.
  ns::NotificationCenter::defaultCenter().post(kHomeNavigationButtonPressedNotification,
                                               kHomeNavigationButtonPressedNotification.data());
}

// Pull-to-reload.

void ZarnBaseViewController::setEnableRefresh(bool enable) { pullToReload_.setEnabled(enable); }

void ZarnBaseViewController::scrollViewWillBeginDragging(ui::ScrollView&) { pullToReload_.willBeginDragging(); }

// The three scroll callbacks feed the pull-to-reload helper, and only the content offset's y
// reaches it.
void ZarnBaseViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  pullToReload_.didScroll(scrollView.contentOffset().y);
}

void ZarnBaseViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) { pullToReload_.didEndDragging(); }

// The bottom banner.

void ZarnBaseViewController::onReqComplete(const ns::Notification& notification) {
  // Passes this function's name and line for the banner's breadcrumb.
  banner_.onReqComplete(notification, {"ZarnBaseViewController::onReqComplete", __LINE__});
}

void ZarnBaseViewController::playAds(const std::shared_ptr<ads::Context>& context) {
  banner_.playAds(context, {"ZarnBaseViewController::playAds", __LINE__});
}

void ZarnBaseViewController::clearAds() { banner_.clear(); }

// The add-to-playlist sheet.

void ZarnBaseViewController::showPlaylistActionSheet() { playlistSheet_.show(); }

void ZarnBaseViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
  playlistSheet_.clickedButtonAtIndex(sheet, buttonIndex);
}

void ZarnBaseViewController::showNewPlaylistPrompt() {
  // The screen itself goes into the prompt, so like loadView this needs the screen to be owned by
  // a shared_ptr.
  const auto prompt = zarn::AlertPrompt::create(
      ns::localizedString("alert_title_add_new_playlist"), "\n\n", ns::localizedString("alert_field_placeholder_title"),
      std::dynamic_pointer_cast<ZarnBaseViewController>(shared_from_this()), ns::localizedString("alert_button_cancel"),
      ns::localizedString("alert_button_ok"));
  // The prompt belongs to the screen: a player a link or a push brings up takes it away.
  prompt->showOwnedBy(view());
}

// The toast is drawn over this screen's view.
void ZarnBaseViewController::showAddedToPlaylistToast() { zarn::AddToPlaylistSheet::showAddedToast(*view()); }
