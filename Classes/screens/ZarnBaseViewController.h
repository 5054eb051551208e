#pragma once
// The common base of the list screens: a dark table inside a plain container view, a skinned
// navigation bar with an image back button, pull-to-reload, a small and a full-view loading
// indicator, the one-time shortening of the table for the docked TV bar, no touches while the left
// menu is open, an internet check, the add-to-playlist sheet and the room for a bottom banner.
// Subclasses fill `entities`, supply their cells and override the hooks they need; every hook has
// a working default. Main thread only.
//
// Three parts of it are classes of their own that the screen owns and hosts: the pull-to-reload
// (PullToReload), the bottom banner (BottomBanner) and the add-to-playlist sheet
// (AddToPlaylistSheet). The screen keeps their operations under its own names and hands them on;
// its hooks (pullDownToReloadAction, topInsetAfterReload, the banner placement hooks,
// showNewPlaylistPrompt) are what the parts ask of it.
//
// Every request a screen starts goes into its requestScope: when the screen goes away they are
// cancelled, and neither a reply nor an error of them reaches anybody afterwards.
//   requestScope().hold(request->startAsyncWithCompletion(
//       ns::bindWeak(weak_from_this(), &ArtistScreen::videosArrived), ...));
//
// Pull-to-reload (only while enableRefresh is on) follows PullToReloadDrag and calls
// pullDownToReloadAction; the subclass ends the reload with the header's finishReloading, which
// sets the table's top inset to topInsetAfterReload.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/ads/FreeWheelAdManager.h"
#include "Classes/api/RequestScope.h"
#include "Classes/screens/AddToPlaylistSheet.h"
#include "Classes/screens/BottomBanner.h"
#include "Classes/screens/PullToReload.h"
#include "Classes/shell/LeftNavHooks.h"
#include "Classes/shell/PullToReloadDrag.h"
#include "Classes/shell/UIPullToReloadHeaderView.h"
#include "Classes/shell/ZMSpinnerV3.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TimeTypes.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TableViewController.h"

class EntityBase;
class Video;

// A screen that can be a menu entry: its analytics name, and the menu's selection changes.
class ControllerWithTabItem {
public:
  virtual ~ControllerWithTabItem() = default;
  virtual std::optional<std::string> analyticsName() = 0;
  virtual void tabSelected() {}
  virtual void tabDeselected() {}
};

class ZarnBaseViewController : public ui::TableViewController,
                               public ControllerWithTabItem,
                               public LeftNavHooks,
                               public ui::AlertViewDelegate,
                               public zarn::PullToReloadHost,
                               public zarn::BottomBannerHost,
                               public zarn::AddToPlaylistSheetHost {
public:
  static constexpr double kRowHeight = 85;
  static constexpr double kMoreRowHeight = 68;
  static constexpr double kReloadPullDistance = zarn::PullToReloadDrag::kReloadPullDistance;
  static constexpr double kHeaderWidth = zarn::PullToReload::kHeaderWidth;
  static constexpr double kTVBarAdjustmentDuration = 0.3;
  static constexpr double kStatusBarHeight = 20;
  static constexpr double kNavigationBarHeight = 44;
  static constexpr ui::Point kLoadingViewCenter{160, 170};

  ZarnBaseViewController() = default;
  ~ZarnBaseViewController() override;

  // State.
  const std::optional<ns::WallTime>& lastUpdatedTime() const { return lastUpdatedTime_; }
  bool viewHasLoaded() const { return viewDidLoadRan_; }
  std::shared_ptr<zarn::UIPullToReloadHeaderView> pullToReloadHeaderView() const { return pullToReload_.header(); }
  bool checkForRefresh() const { return pullToReload_.armed(); }
  bool hasBeenNotifiedOfZarnTVsLegitimacy() const { return tvAdjusted_; }
  bool enableRefresh() const { return pullToReload_.enabled(); }
  // On: makes the header once the view has loaded (else viewDidLoad makes it) and puts it on the
  // table; off: takes it off the table and keeps it for a later turn-on.
  void setEnableRefresh(bool enable);
  std::vector<std::shared_ptr<EntityBase>>& entities() { return entities_; }
  void setEntities(std::vector<std::shared_ptr<EntityBase>> entities) { entities_ = std::move(entities); }
  std::shared_ptr<ui::ActivityIndicatorView> loadingView() const { return loadingView_; }
  std::shared_ptr<zarn::ZMSpinnerV3> spinner() const { return spinner_; }
  // The video the add-to-playlist sheet adds; the screen that offers the sheet sets it.
  std::shared_ptr<Video> selectedVideo() const { return playlistSheet_.video(); }
  void setSelectedVideo(std::shared_ptr<Video> video) { playlistSheet_.setVideo(std::move(video)); }

  // View set-up and lifecycle.
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidUnload() override;

  // Hooks, with their defaults.
  virtual void initVariables();
  virtual void initTableView();
  // The number of entities.
  virtual int rowCount() const;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  // 68 for the row at rowCount (a trailing row for more items), 85 for the others.
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  virtual void animateReload();
  // Notes the time of this fetch.
  virtual void refreshContent();
  virtual void renderCounterFooter() {}
  // Logs "TODO: Overload this".
  void pullDownToReloadAction() override;
  virtual double topInsetAfterReloadAction() { return 0; }
  double topInsetAfterReload() override { return topInsetAfterReloadAction(); }
  // The one-time shortening of the table for the docked TV bar (argument: the notification, if any).
  virtual void onZarnTVBecomeLegit(const ns::Notification* notification);
  virtual void leftMenuOpened(const ns::Notification& notification);
  virtual void leftMenuClosed(const ns::Notification& notification);
  virtual void enterForeground(const ns::Notification& notification) {}
  // Forgets the time of the last fetch.
  virtual void enterBackground(const ns::Notification& notification);
  std::optional<std::string> analyticsName() override { return std::nullopt; }
  // A page's content finished loading (some screens say so); nothing here.
  virtual void pageDidFinishLoading() {}

  // The bottom banner (BottomBanner). A subclass asks for it in viewWillAppear:
  //   setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID(
  //       "iphone_videobrowse", shared_from_this(), nullptr));
  // and the completion slides the ad in below the table, which gets shorter by the strip.
  static constexpr double kAdBannerShadowHeight = zarn::BottomBanner::kShadowHeight;
  static constexpr double kAdBannerSlideDuration = zarn::BottomBanner::kSlideDuration;
  std::shared_ptr<FreeWheelAdManager> freeWheelAdManager() const { return banner_.freeWheelAdManager(); }
  // For a screen that never asks for a banner.
  void dropFreeWheelAdManager() { banner_.dropFreeWheelAdManager(); }
  std::shared_ptr<ads::Context> fwContext() const { return banner_.fwContext(); }
  void setFwContext(std::shared_ptr<ads::Context> context) { banner_.setFwContext(std::move(context)); }
  std::shared_ptr<ads::Slot> bottomAdSlot() const { return banner_.bottomAdSlot(); }
  std::shared_ptr<ui::View> adBanner() const { return banner_.adBanner(); }
  std::shared_ptr<ui::ImageView> adBannerShadow() const { return banner_.adBannerShadow(); }
  // The table's full-height frame under a banner: taken when a banner is laid out while none is
  // shown, and given back when the banner goes.
  ui::Rect tableViewFrameBeforeAdjustmentForAd() const { return banner_.tableFrameBeforeAd(); }
  void setTableViewFrameBeforeAdjustmentForAd(ui::Rect frame) { banner_.setTableFrameBeforeAd(frame); }
  // Takes the banner down and gives the table its height back.
  virtual void clearAds();
  // The banner request of fwContext completed: an "error" leaves a breadcrumb, else the banner.
  void onReqComplete(const ns::Notification& notification) override;
  void adRequestFailed() override {}
  void playAds(const std::shared_ptr<ads::Context>& context) override;
  bool providedLocationForAdBanner() override { return false; }
  double bottomLeftCornerForAdBanner() override { return 0; }
  void adBannerDidDisplay(ui::Rect bannerFrame) override {}

  // Services for subclasses.
  // The requests the screen asked for, cancelled when it goes away.
  zarn::RequestScope& requestScope() { return requestScope_; }
  // True while the internet is reachable; otherwise the no-internet alert, the header put back at
  // rest without animation, and false.
  bool isConnected();
  void showLoadingView();
  void hideLoadingView();
  void showLoadingIndicatorWithMessage(const std::string& message);
  void dismissLoadingIndicator();
  // An image back button ("btn_back_arrow.png") that pops the screen.
  void customizeBackButtonAppearance();
  virtual void backButtonSelected();
  void renderEmptyTableFooter();
  void renderTitleInSmallerFont();
  // Asks the menu container to open or close the left menu.
  void homeButtonOnNavBarPressed();

  // Scrolling (pull-to-reload).
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  // The add-to-playlist sheet for selectedVideo: a new playlist, each stored playlist in the
  // store's order, cancel. It keeps the playlists it listed, so a choice adds to the playlist its
  // button showed even when the store changed meanwhile.
  void showPlaylistActionSheet();
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;
  void willPresentActionSheet(ui::ActionSheet& sheet) override {}
  // The new-playlist prompt; a subclass that offers it handles its buttons (enteredText).
  void showNewPlaylistPrompt() override;
  // The "Added to Playlist" toast in the middle of the view: 2.0 s, then a 0.5 s fade, then gone.
  void showAddedToPlaylistToast();
  static constexpr double kToastWait = zarn::AddToPlaylistSheet::kToastWait;
  static constexpr double kToastFade = zarn::AddToPlaylistSheet::kToastFade;

  // What the parts ask of the screen.
  std::shared_ptr<ui::TableView> pullToReloadTable() override { return tableView(); }
  double pullToReloadHeaderHeight() override;
  std::shared_ptr<ui::View> bannerContainer() override { return view(); }
  std::shared_ptr<ui::TableView> bannerTable() override { return tableView(); }
  std::shared_ptr<ui::View> playlistSheetView() override { return view(); }

private:
  std::optional<ns::WallTime> lastUpdatedTime_;
  bool viewDidLoadRan_ = false;
  bool tvAdjusted_ = false;
  std::vector<std::shared_ptr<EntityBase>> entities_;
  std::shared_ptr<ui::ActivityIndicatorView> loadingView_;
  std::shared_ptr<zarn::ZMSpinnerV3> spinner_;
  zarn::PullToReload pullToReload_;
  zarn::BottomBanner banner_;
  zarn::AddToPlaylistSheet playlistSheet_;
  ns::ObserverToken foregroundObserver_;
  ns::ObserverToken backgroundObserver_;
  ns::ObserverToken tvLegitObserver_;
  ns::ObserverToken menuClosedObserver_;
  ns::ObserverToken menuOpenedObserver_;
  // Last, so that it goes first: the requests are cancelled before anything else of the screen.
  zarn::RequestScope requestScope_;
};
