/*
 * Runs the screen shown after a video ends: it builds a title view and a table header with replay,
 * buy, share and playlist buttons over a two-segment switch, then fills the table with either two
 * lists of videos or one row of credits. On load the given video becomes its own extended record,
 * or one is requested; adopting it builds the credits view and, if a buy link exists, enables the
 * buy button after a delay. Each appearance calls loadContents, which reloads the lists already
 * held or starts the artist and recommendation requests. outstandingRequests_ counts these down in
 * listRequestEnded, and after the last reply the lists are filtered and shown. Every table
 * data-source method branches on showsVideos.
 */
#include "Classes/player/PostVideoViewController.h"

#include <algorithm>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/FormatText.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/model/Video.h"
#include "Classes/model/ZMVideo.h"
#include "Classes/player/controls/VideoInfoView.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/sharing/ZMSocialShareManager.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/UrlOpener.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "platform/vendor/ads/AdClient.h"

namespace {

using zarn::localizedFormat;
using zarn::urlOf;

// Passed as the "Screen" value of the share and info-click analytics events.
constexpr const char* kScreenName = "PostWatch";

// A null titleKey leaves the button with only its background image, as the buy button is built.
// Otherwise the localized title is bold 12 point, white, and grey when highlighted or disabled.
std::shared_ptr<ui::Button> headerButton(ui::Rect frame, const char* background, const char* titleKey) {
  auto button = ui::Button::create(frame);
  button->setBackgroundImage(ui::Image::imageNamed(background));
  if (titleKey) {
    button->setTitle(ns::localizedString(titleKey));
    button->setTitleColor(ui::Color::whiteColor());
    button->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
    button->setTitleColor(ui::Color::grayColor(), ui::ControlStateDisabled);
    button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(12));
  }
  return button;
}

}  // namespace

// Only stores its arguments; views are built in viewDidLoad and lists on appearance.
PostVideoViewController::PostVideoViewController(std::shared_ptr<Video> video, std::int64_t playbackType)
    : video_(std::move(video)), videoPlaybackType_(playbackType) {}

// True while subsection_ does not yet exist, so table callbacks made before makeHeaderView use the
// video layout.
bool PostVideoViewController::showsVideos() const {
  return !subsection_ || subsection_->selectedSegmentIndex() == kSegmentVideos;
}

// Section 0 is the artist list and any other section the recommendations; it is called only in
// video mode, where there are two sections.
const std::vector<std::shared_ptr<Video>>& PostVideoViewController::listOfSection(int section) const {
  return section == 0 ? artistVideos_ : relatedVideos_;
}

// ----- Set-up --------------------------------------------------------------------------------------

void PostVideoViewController::viewDidLoad() {
  ZarnBaseViewController::viewDidLoad();
  customizeBackButtonAppearance();
  // A video already extended, or one with no isrc to look up, serves as its own record. This runs
  // before makeHeaderView, so subsection_ is still null and animateBuyLinks skips its reload. The
  // buy button exists before the delayed enabling fires.
  if (video_ && (video_->isExtended() || !video_->isrc())) {
    extendedVideoInfo_ = video_;
    animateBuyLinks();
  } else if (video_) {
    requestExtendedVideoInfo();
  }
  makeTitleView();
  makeHeaderView();
}

void PostVideoViewController::requestExtendedVideoInfo() {
  // The completion is bound weakly to this screen. Failures are ignored, which leaves the buy
  // button disabled and no credits view.
  requestScope().hold(
      catalogue::video(*video_->isrc())
          ->startAsyncWithCompletion(ns::bindWeak(weak_from_this(), &PostVideoViewController::takeExtendedVideoInfo),
                                     [](const zarn::Error&) {}));
}

void PostVideoViewController::takeExtendedVideoInfo(const ns::Value& result) {
  // A record already adopted wins, so a late reply changes nothing.
  if (extendedVideoInfo_) return;
  // A reply that does not parse into a video leaves the screen as it was.
  if (auto extended = ZMVideo::initFromDictionary(result)) {
    extendedVideoInfo_ = std::move(extended);
    animateBuyLinks();
  }
}

// Builds two centred lines, 190 wide, for the navigation bar: bold white title at y 2 and grey
// artist at y 17. A missing value shows as empty text.
void PostVideoViewController::makeTitleView() {
  auto title = ui::View::create({0, 0, 190, 30});
  title->setBackgroundColor(ui::Color::clearColor());
  auto line = [&](ui::Rect frame, const std::optional<std::string>& text, const ui::Font& font,
                  const ui::Color& color) {
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(font);
    label->setTextColor(color);
    label->setText(text.value_or(""));
    title->addSubview(label);
  };
  line({0, 2, 190, 12}, video_ ? video_->title() : std::nullopt, ui::Font::boldSystemFontOfSize(12),
       ui::Color::whiteColor());
  line({0, 17, 190, 12}, video_ ? video_->artist() : std::nullopt, ui::Font::systemFontOfSize(12),
       ui::Color::rgb255(220, 220, 220));
  navigationItem()->setTitleView(title);
}

void PostVideoViewController::makeHeaderView() {
  // Becomes the table header, so it scrolls with the lists; interaction is enabled so its buttons
  // receive touches.
  auto header = ui::ImageView::create({0, 0, 320, 159});
  header->setImage(ui::Image::imageNamed("gradient-51-255.png"));
  header->setUserInteractionEnabled(true);

  auto image = ui::ImageView::create({8, 7, 150, 86});
  zarn::setImageWithURL(image, video_ ? urlOf(video_->moreInfoImageUrl()) : std::nullopt, nullptr, true);
  header->addSubview(image);

  // Shares its origin with the 150x86 image but is 113 tall, so it covers the image plus a
  // 27-point strip below it. The title sits right-bottom in that strip.
  replayButton_ = headerButton({8, 7, 150, 113}, "more-info-expanded-replay.png", "img_txt_replay");
  replayButton_->setBackgroundImage(ui::Image::imageNamed("more-info-expanded-replay-on.png"),
                                    ui::ControlStateHighlighted);
  replayButton_->setTitle(ns::localizedString("img_txt_replay"), ui::ControlStateHighlighted);
  replayButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  replayButton_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Bottom);
  replayButton_->setTitleEdgeInsets({0, 0, 6, 62});
  replayButton_->titleLabel()->setTextAlignment(ui::TextAlignment::Right);
  // Replay is driven by a single-tap recognizer rather than a control target.
  auto tap =
      std::make_shared<ui::TapGestureRecognizer>(ns::bindWeak(weak_from_this(), &PostVideoViewController::replay));
  tap->setNumberOfTapsRequired(1);
  replayButton_->addGestureRecognizer(tap);
  header->addSubview(replayButton_);

  itunesBuyButton_ = headerButton({168, 7, 146, 33}, "btn-buy-itunes.png", nullptr);
  itunesBuyButton_->setAccessibilityLabel(ns::localizedString("video_player_button_buy"));
  // Active only once the extended record names a buy link (animateBuyLinks).
  itunesBuyButton_->setEnabled(false);
  itunesBuyButton_->setAlpha(kDisabledButtonAlpha);
  shareButton_ = headerButton({168, 47, 146, 33}, "btn-share.png", "Share_ShareVideo_Label");
  addToPlaylistButton_ = headerButton({168, 87, 146, 33}, "btn-add-to-playlist.png", "img_txt_add_to_playlist");
  // One weak reference serves the three button targets and the segment target.
  const auto weak = ns::weakFrom(this);
  itunesBuyButton_->addTarget(this, ns::bindWeak(weak, &PostVideoViewController::buyLinkPressed),
                              ui::ControlEventTouchUpInside);
  shareButton_->addTarget(this, ns::bindWeak(weak, &PostVideoViewController::shareButtonPressed),
                          ui::ControlEventTouchUpInside);
  addToPlaylistButton_->addTarget(this, ns::bindWeak(weak, &PostVideoViewController::addToPlaylistPressed),
                                  ui::ControlEventTouchUpInside);
  header->addSubview(itunesBuyButton_);
  header->addSubview(shareButton_);
  header->addSubview(addToPlaylistButton_);

  subsection_ = ui::SegmentedControl::create(
      {ns::localizedString("PostVideoWatch_RelatedVideos_Button"), ns::localizedString("PostVideoWatch_Info_Button")});
  // Sits 41 points below the image's height: 86 + 41 = 127, so the 30-point control ends at 157
  // inside the 159-point header.
  subsection_->setFrame({5, image->frame().height() + 41, 310, 30});
  subsection_->setSegmentedControlStyle(ui::SegmentedControlStyle::Bar);
  subsection_->setTintColor(ui::Color::darkGrayColor());
  subsection_->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
  // Starts on videos, so the first loadContents requests the lists.
  subsection_->setSelectedSegmentIndex(kSegmentVideos);
  subsection_->addTarget(this, ns::bindWeak(weak, &PostVideoViewController::segmentChanged),
                         ui::ControlEventValueChanged);
  header->addSubview(subsection_);

  tableView()->setTableHeaderView(header);
}

void PostVideoViewController::animateBuyLinks() {
  // Requires extendedVideoInfo_ to be set. The view is made at the table's width and then resized
  // to its content: a content width of 320 gives a frame 300 wide at x 10. Scrolling is off so the
  // row height taken from contentSize shows it whole.
  creditsView_ =
      VideoInfoView::createCreditViewWithFrame({0, 0, tableView()->frame().width(), 100}, *extendedVideoInfo_);
  if (creditsView_) {
    const ui::Size content = creditsView_->contentSize();
    creditsView_->setFrame({10, 5, content.width - 20, content.height});
    creditsView_->setScrollEnabled(false);
    // The info segment may already show its empty row: show the credits now.
    if (subsection_ && !showsVideos()) animateReload();
  }
  // Without a buy link the button stays disabled at alpha 0.3.
  if (!extendedVideoInfo_->itunesBuyLink()) return;
  // Enabling waits kBuyButtonDelay (0.6 s); the weak binding skips it if the screen is gone.
  ns::dispatchAfter(kBuyButtonDelay, ns::bindWeak(weak_from_this(), &PostVideoViewController::enableBuyButton));
}

void PostVideoViewController::enableBuyButton() {
  if (!itunesBuyButton_) return;
  itunesBuyButton_->setEnabled(true);
  // Flips the button in over 0.5 s while raising its alpha to 1. The block captures the button
  // itself, not the screen.
  ui::View::transitionWithView(itunesBuyButton_, kBuyButtonAnimationDuration,
                               ui::AnimationOptionTransitionFlipFromRight | ui::AnimationOptionCurveEaseOut,
                               [button = itunesBuyButton_] { button->setAlpha(1.0); });
}

// ----- Lifecycle -----------------------------------------------------------------------------------

void PostVideoViewController::viewWillAppear(bool animated) {
  ZarnBaseViewController::viewWillAppear(animated);
  // Taken on each appearance and dropped in viewWillDisappear, so only a visible screen reshows
  // the status bar when an in-app ad view closes.
  inAppViewCloseObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      ads::kInAppViewClose,
      [](const ns::Notification&) { ui::Application::sharedApplication().setStatusBarHidden(false, false); });
  onZarnTVBecomeLegit(nullptr);
}

void PostVideoViewController::viewDidAppear(bool animated) {
  ZarnBaseViewController::viewDidAppear(animated);
  AnalyticsManager::defaultManager().logOpen("postWatch");
  // Runs on every appearance, so returning from a played video reloads the current segment.
  loadContents();
}

void PostVideoViewController::viewWillDisappear(bool animated) {
  ZarnBaseViewController::viewWillDisappear(animated);
  // Clears the network indicator and loading view in case list requests are still running.
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
  hideLoadingView();
  inAppViewCloseObserver_.reset();
}

// ----- Lists ---------------------------------------------------------------------------------------

void PostVideoViewController::loadContents() {
  // The footer and loading view are reset first so each branch below starts from a blank state.
  // The row count is taken before any reload.
  renderEmptyTableFooter();
  hideLoadingView();
  const int rows = rowCount();
  const auto table = tableView();
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  // Rows are selectable only in the video segment.
  table->setAllowsSelection(false);
  if (showsVideos()) {
    table->setAllowsSelection(true);
    animateReload();
    // Lists already held are only redrawn. With none, the spinner shows and the requests start.
    // listRequestEnded later clears the spinner.
    if (rows > 0) {
      renderCounterFooter();
    } else {
      ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
      showLoadingView();
      getRecommendationsAsync();
    }
  } else {
    // The info segment is one credits row with no separators; renderCounterFooter gives it an
    // empty footer.
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    animateReload();
    renderCounterFooter();
  }
}

void PostVideoViewController::getRecommendationsAsync() {
  // Both requests need the video's isrc to identify it.
  if (!video_ || !video_->isrc()) return;
  // The lists already on their way answer this appearance too.
  if (outstandingRequests_ > 0) return;
  const auto weak = ns::weakFrom(this);
  // The lambda runs only within this call, so capturing by reference is enough. Each start adds
  // one to the counter, and both success and failure lead to listRequestEnded.
  auto start = [&](const std::shared_ptr<ZMRequest>& request, ListTaker take) {
    requestScope().hold(
        request->startAsyncWithCompletion(ns::bindWeak(weak, &PostVideoViewController::listArrived, take),
                                          ns::bindWeak(weak, &PostVideoViewController::listFailed)));
    ++outstandingRequests_;
  };
  // An artist id is a path segment: without one there is no artist list to ask for.
  if (const auto artistId = video_->mainArtistId(); artistId && !artistId->empty()) {
    // Asks for the artist's "MostViewedToday" videos from offset 0, kListSize (10) of them. With
    // this request the counter reaches 2, without it 1.
    start(catalogue::artistVideos(*artistId, {"MostViewedToday", 0, kListSize}),
          &PostVideoViewController::takeArtistVideos);
  }
  // Recommendations are requested for every video with an isrc.
  start(catalogue::recommendations(*video_->isrc(), kListSize, catalogue::Detail::Brief),
        &PostVideoViewController::takeRelatedVideos);
}

// Calls the member function the request was started with, then counts the request as ended.
void PostVideoViewController::listArrived(ListTaker take, const ns::Value& result) {
  (this->*take)(result);
  listRequestEnded();
}

void PostVideoViewController::listFailed(const zarn::Error&) { listRequestEnded(); }

// Appends to what is held. It skips the ended video itself and records each kept isrc for the
// filtering in listRequestEnded.
void PostVideoViewController::takeArtistVideos(const ns::Value& result) {
  for (auto& video : catalogue::videosOf(result)) {
    if (video->isrc() == video_->isrc()) continue;
    if (video->isrc()) artistVideoSet_.insert(*video->isrc());
    artistVideos_.push_back(std::move(video));
  }
}

// Takes every recommendation unfiltered; duplicates of the artist list go once both replies are
// in.
void PostVideoViewController::takeRelatedVideos(const ns::Value& result) {
  for (auto& video : catalogue::videosOf(result)) relatedVideos_.push_back(std::move(video));
}

void PostVideoViewController::listRequestEnded() {
  // Only the last reply to end goes on, so the filter sees both lists whatever order they arrive
  // in. For example, artist list {A, B} and recommendations {B, C} leave recommendations {C};
  // videos without an isrc are always kept.
  if (--outstandingRequests_ > 0) return;
  std::erase_if(relatedVideos_,
                [this](const auto& video) { return video->isrc() && artistVideoSet_.contains(*video->isrc()); });
  pageDidFinishLoading();
}

void PostVideoViewController::pageDidFinishLoading() {
  // Ends the loading state started in loadContents, then redraws the table and the counter.
  hideLoadingView();
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
  animateReload();
  renderCounterFooter();
}

// ----- Table ---------------------------------------------------------------------------------------

int PostVideoViewController::rowCount() const { return static_cast<int>(artistVideos_.size() + relatedVideos_.size()); }

void PostVideoViewController::renderCounterFooter() {
  // The info segment gets an empty footer view in place of the counter.
  if (!showsVideos()) {
    tableView()->setTableFooterView(ui::View::create({}));
    return;
  }
  const int rows = rowCount();
  auto footer = ui::Label::create({0, 0, 320, kFooterHeight});
  footer->setBackgroundColor(ui::Color::clearColor());
  footer->setTextColor(ui::Color::whiteColor());
  footer->setFont(ui::Font::systemFontOfSize(13));
  footer->setTextAlignment(ui::TextAlignment::Center);
  // Counts both lists: 1 gives "1 Video", 5 the formatted "%d Videos" with 5, and 0 "No Video".
  if (rows == 1) {
    footer->setText(ns::localizedString("1 Video"));
  } else if (rows > 1) {
    footer->setText(localizedFormat("%d Videos", {static_cast<std::int64_t>(rows)}));
  } else {
    footer->setText(ns::localizedString("No Video"));
  }
  tableView()->setTableFooterView(footer);
}

// Video mode always has two sections, even when one is empty; empty ones get no header.
int PostVideoViewController::numberOfSectionsInTableView(ui::TableView&) { return showsVideos() ? 2 : 1; }

int PostVideoViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  // The info segment always has one row, whose height is 0 while there is no credits view.
  if (!showsVideos()) return 1;
  return static_cast<int>(listOfSection(section).size());
}

std::shared_ptr<ui::TableViewCell> PostVideoViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                           const ui::IndexPath& path) {
  if (!showsVideos()) {
    auto cell = table.dequeueReusableCellWithIdentifier("VideoCreditsCell");
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value2, "VideoCreditsCell");
    // A reused cell that already holds the credits view is left alone.
    if (creditsView_ && creditsView_->superviewPointer() != cell->contentView().get()) {
      cell->contentView()->addSubview(creditsView_);
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<zarn::VideoCell>(table.dequeueReusableCellWithIdentifier("VideoCell"));
  if (!cell) cell = zarn::VideoCell::create(ui::TableViewCellStyle::Subtitle, "VideoCell");
  // at() rejects a row beyond the list.
  const auto& video = listOfSection(path.section).at(path.row);
  cell->setEntity(video);
  // Makes the cell's add-to-playlist button reach videoCellAddToPlaylistPressed.
  cell->setDelegate(std::static_pointer_cast<PostVideoViewController>(shared_from_this()));
  // Into the thumbnail, so that the picture's own size leaves the row's layout alone.
  zarn::setImageWithURL(cell->actualImageView(), urlOf(video->imageUrl()), ui::Image::imageNamed("placeholder.png"));
  return cell;
}

std::optional<double> PostVideoViewController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
  if (showsVideos()) return kRowHeight;
  return creditsView_ ? creditsView_->contentSize().height : 0;
}

std::shared_ptr<ui::View> PostVideoViewController::tableViewViewForHeaderInSection(ui::TableView&, int section) {
  // Returning null together with a header height of 0 hides the header of an empty list.
  if (!showsVideos() || listOfSection(section).empty()) return nullptr;
  auto label = ui::Label::create({10, 0, 320, kSectionHeaderHeight});
  label->setFont(ui::Font::boldSystemFontOfSize(13));
  label->setTextColor(ui::Color::whiteColor());
  label->setBackgroundColor(ui::Color::blackColor().withAlpha(0.7));
  label->setTextAlignment(ui::TextAlignment::Center);
  if (section == 0) {
    // Section 0 names the video's main artist.
    label->setText(localizedFormat(":: More from %@ ::", {video_->mainArtist().value_or("")}));
  } else {
    label->setText(localizedFormat(":: Other Recommendations ::", {video_->artist().value_or("")}));
  }
  return label;
}

std::optional<double> PostVideoViewController::tableViewHeightForHeaderInSection(ui::TableView&, int section) {
  if (!showsVideos() || listOfSection(section).empty()) return 0;
  return kSectionHeaderHeight;
}

void PostVideoViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  if (!showsVideos()) return;
  const auto& list = listOfSection(path.section);
  // Rows outside the current list are ignored.
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= list.size()) return;
  auto& analytics = AnalyticsManager::defaultManager();
  if (path.section == 0) {
    analytics.setWatchBreadcrumbSource("PostWatch_ArtistVideos");
  } else {
    analytics.setWatchBreadcrumbSource("PostWatch_RelatedVideos");
    // Choosing a recommendation switches the session type for this and every later player from
    // this screen; artist picks keep the current type.
    videoPlaybackType_ = zarn::kSessionByVideo;
  }
  playVideo(list[path.row]);
}

// ----- Players and buttons -------------------------------------------------------------------------

void PostVideoViewController::playVideo(const std::shared_ptr<Video>& video, bool isReplay) {
  // The player gets this screen's current session type.
  auto playback = zarn::VideoPlayback::ofVideo(video, videoPlaybackType_);
  playback.isReplay = isReplay;
  zarn::navigator()->play(playback);
}

void PostVideoViewController::replay() {
  AnalyticsManager::defaultManager().setWatchBreadcrumbSource("PostWatch_Replay");
  // Always replays the ended video, not the extended record.
  playVideo(video_, true);
}

void PostVideoViewController::buyLinkPressed() {
  AnalyticsManager::defaultManager().buyLinkPressed(video_, "itunes");
  // The press is logged even when there is no record or link to open.
  const auto link = extendedVideoInfo_ ? extendedVideoInfo_->itunesBuyLink() : std::nullopt;
  if (link) zarn::UrlOpener::sharedOpener().openURL(link->absoluteString());
}

void PostVideoViewController::shareButtonPressed() {
  AnalyticsManager::defaultManager().logEvent("shareButton_pressed", "Screen", kScreenName);
  // While the extended record is unknown the ended video is shared.
  ZMSocialShareManager::defaultManager().onShareButtonTappedWithVideo(
      extendedVideoInfo_ ? extendedVideoInfo_ : video_, view(), shared_from_this(), [] {},
      [](const std::optional<zarn::Error>&) {});
}

void PostVideoViewController::addToPlaylistPressed() {
  // Offers the ended video as given, not its extended record.
  zarn::ZMPlaylistManagerUIHelper::sharedHelper().showPlaylistPickerForVideo(video_, view());
}

void PostVideoViewController::videoCellAddToPlaylistPressed(zarn::VideoCell& cell) {
  // An entity that is not a Video reaches the picker as null.
  zarn::ZMPlaylistManagerUIHelper::sharedHelper().showPlaylistPickerForVideo(
      std::dynamic_pointer_cast<Video>(cell.entity()), view());
}

void PostVideoViewController::segmentChanged() {
  // An absent isrc is logged as an empty string.
  const std::string isrc = video_ ? video_->isrc().value_or("") : "";
  auto& analytics = AnalyticsManager::defaultManager();
  const bool info = subsection_->selectedSegmentIndex() == kSegmentInfo;
  // Only the info segment logs a click; both segments log the section change before the table is
  // rebuilt.
  if (info) analytics.logClick("VideoInfo", "Screen", kScreenName, "isrc", isrc);
  analytics.logEvent("postWatch_sectionChanged", "SectionName", info ? "Info" : "RelatedVideos", "isrc", isrc);
  loadContents();
}

void PostVideoViewController::backButtonSelected() {
  const auto nav = navigationController();
  if (!nav) return;
  const auto& stack = nav->viewControllers();
  // Finds the lowest post-video screen in the navigation stack.
  const auto first = std::find_if(stack.begin(), stack.end(), [](const auto& controller) {
    return std::dynamic_pointer_cast<PostVideoViewController>(controller) != nullptr;
  });
  // With none found, or the lowest one at the bottom of the stack, the stack returns to the root.
  // Otherwise it pops to the screen below it: in [Home, List, PostA, PostB], PostA is found and
  // the stack returns to List.
  if (first == stack.end() || first == stack.begin()) {
    nav->popToRootViewControllerAnimated(true);
  } else {
    nav->popToViewController(*(first - 1), true);
  }
}
