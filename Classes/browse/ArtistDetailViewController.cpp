/*
 * Shows an artist's page: a header with the artist's large image, an on-tour badge and the latest
 * tweet, above a table of the artist's videos with a count footer and a play-all button.
 * viewDidLoad starts up to three independent loads (videos, tour events, tweet timeline), each
 * bound weakly so that a reply after the page is gone does nothing. Each reply builds only its own
 * part, and layOutTableParts sets header and footer again so the table takes their new sizes. Taps
 * on tweet links and on the time button go through a delayed timer to handleTweetLink.
 * handleTweetLink turns hashtags, mentions and http links into web addresses and opens them in an
 * in-app browser, presented by the page's navigation controller.
 */
#include "Classes/browse/ArtistDetailViewController.h"

#include <cmath>
#include <numbers>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/browse/InAppBrowser.h"
#include "Classes/browse/TourRequests.h"
#include "Classes/browse/TourViewController.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Artist.h"
#include "Classes/model/FormatText.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/StringExtras.h"
#include "Classes/model/TimeHelpers.h"
#include "Classes/model/TourEvent.h"
#include "Classes/model/Video.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/RootNavigationController.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMetrics.h"

namespace {

using zarn::localizedFormat;
using zarn::urlOf;

// Keys of the settings that hold the base addresses for hashtag searches and account pages, read
// each time a link is built.
constexpr std::string_view kTwitterSearchPageSetting = "twitterSearchPageBaseUrl";
constexpr std::string_view kTwitterMobilePageSetting = "twitterMobilePageBaseUrl";

}  // namespace

std::vector<std::shared_ptr<Video>> ArtistDetailViewController::videos() {
  // Keeps only the entries that are videos, in table order, for the play-all playlist.
  std::vector<std::shared_ptr<Video>> listed;
  for (const auto& entity : entities()) {
    if (auto video = std::dynamic_pointer_cast<Video>(entity)) listed.push_back(std::move(video));
  }
  return listed;
}

// ----- Loading the view ------------------------------------------------------------------------------

void ArtistDetailViewController::viewDidLoad() {
  ZarnBaseViewController::viewDidLoad();
  // Starts the list empty, so videos from an earlier load are not counted twice when the view
  // loads again.
  entities().clear();
  makeTitleView();
  loadArtistVideosAsync();
  AnalyticsManager::defaultManager().logEventWithParameters(
      "view_artist_profile", {{"artistId", artist_ ? artist_->artistId().value_or("") : ""}});
  // The header must exist before the badge: makeOnTourBadge places the badge from the image view's
  // height and adds it to the header, and the reply to loadEventsAsync fades that badge in.
  makeHeaderView();
  if (artist_ && artist_->isOnTour()) {
    makeOnTourBadge();
    loadEventsAsync();
  }
  // The tweet is fetched only for a non-empty account name; without one the header keeps just the
  // image.
  if (artist_ && artist_->twitterAccount() && !artist_->twitterAccount()->empty()) loadTwitterFeedAsync();
  customizeBackButtonAppearance();
}

void ArtistDetailViewController::makeTitleView() {
  const std::string name = artist_ ? artist_->name().value_or("") : "";
  setTitle(name);
  const auto font = ui::Font::boldSystemFontOfSize(18);
  // The label fits the text but never exceeds 300 by 30 points: a name 350 points wide gets a
  // label 300 wide.
  const ui::Size size = ui::sizeWithFont(name, font, ui::Size(300, 30));
  auto label = ui::Label::create({0, 0, std::min(size.width, 300.0), std::min(size.height, 30.0)});
  label->setFont(font);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextColor(ui::Color::whiteColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(name);
  navigationItem()->setTitleView(label);
}

void ArtistDetailViewController::makeHeaderView() {
  // The header starts at kHeaderHeight, with the image in its top kImageHeight points.
  // renderTwitterMessage later puts the tweet block at kImageHeight and grows the header by the
  // block's height.
  headerView_ = ui::View::create({0, 0, 320, kHeaderHeight});
  headerView_->setBackgroundColor(ui::Color::blackColor());
  artistImageView_ = ui::ImageView::create({0, 0, 320, kImageHeight});
  zarn::setImageWithURL(artistImageView_, urlOf(artist_ ? artist_->largeImageUrl() : std::nullopt), nullptr, true);
  headerView_->addSubview(artistImageView_);
  layOutTableParts();
}

// The header, then the footer: the page's own order, whichever of the videos and the tweet came
// last (setting a part again puts it last among the table's views).
void ArtistDetailViewController::layOutTableParts() {
  const auto table = tableView();
  table->setTableHeaderView(headerView_);
  table->setTableFooterView(table->tableFooterView());
}

void ArtistDetailViewController::makeOnTourBadge() {
  const auto image = ui::Image::imageNamed("artist_ontour.png");
  const ui::Size size = ui::sizeOf(image);
  // The badge sits at the image's bottom-left corner: its top is the image height less the height
  // of the badge picture.
  const ui::Rect frame(0, artistImageView_->frame().height() - size.height, size.width, size.height);
  onTourButton_ = ui::Button::create(frame);
  onTourButton_->setBackgroundImage(image);
  // The picture takes no touches and stays invisible until eventsArrived fades it in; the caption
  // button over it takes the taps.
  onTourButton_->setUserInteractionEnabled(false);
  onTourButton_->setAlpha(0);

  onTourCaption_ = ui::Button::create(frame);
  onTourCaption_->setTitle(ns::localizedString("img_txt_on_tour"));
  onTourCaption_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(15));
  onTourCaption_->setTitleColor(ui::Color::whiteColor());
  onTourCaption_->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  onTourCaption_->setTransform(ui::AffineTransform::makeRotation(std::numbers::pi / 4).translate(-3, 13));
  const auto weak = ns::weakFrom(this);
  // Touch-down highlights the badge picture, and a lift inside opens the tour list. Both are bound
  // weakly, so a tap after the page is gone does nothing.
  onTourCaption_->addTarget(this, ns::bindWeak(weak, &ArtistDetailViewController::onOnTourButtonDown),
                            ui::ControlEventTouchDown);
  onTourCaption_->addTarget(this, ns::bindWeak(weak, &ArtistDetailViewController::showTour),
                            ui::ControlEventTouchUpInside);
  headerView_->addSubview(onTourButton_);
  headerView_->addSubview(onTourCaption_);
}

void ArtistDetailViewController::viewWillAppear(bool animated) {
  // Runs on every appearance, so each return to the page logs an open and asks for a new banner
  // ad.
  ZarnBaseViewController::viewWillAppear(animated);
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logOpen("artist_details");
  analytics.logOpenArtist(artist_ ? artist_->name() : std::nullopt);
  const auto safeName = artist_ ? artist_->urlSafeName() : std::nullopt;
  // The ad request carries the artist's URL-safe name only when that name is non-empty; otherwise
  // it goes with an empty value.
  const ns::Value params = safeName && !safeName->empty() ? ns::Value{{"iphone_artist", *safeName}} : ns::Value();
  setFwContext(FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID(kBannerSiteSection,
                                                                                     shared_from_this(), params));
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

// ----- Videos ----------------------------------------------------------------------------------------

void ArtistDetailViewController::loadArtistVideosAsync() {
  const auto table = tableView();
  // While loading, the table has no separators and an empty footer; pageDidFinishLoading restores
  // both.
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table->setTableFooterView(ui::View::create(ui::Rect()));
  const auto artistId = artist_ ? artist_->artistId() : std::nullopt;
  // Without an id there is nothing to ask for, so the page finishes at once and shows the
  // "no_video" footer.
  if (!artistId || artistId->empty()) {
    pageDidFinishLoading();
    return;
  }
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  auto request = catalogue::artistVideos(*artistId, {"MostRecent", 0, kVideosMax});
  // The success block gets the whole reply, which is why videosArrived looks up its "result"
  // member.
  request->setReturnFullResultInSuccessBlock(true);
  const auto weak = ns::weakFrom(this);
  // Success and failure both end in pageDidFinishLoading, so the activity indicator goes off
  // either way while the page lives.
  requestScope().hold(
      request->startAsyncWithCompletion(ns::bindWeak(weak, &ArtistDetailViewController::videosArrived),
                                        ns::bindWeak(weak, &ArtistDetailViewController::pageDidFinishLoading)));
}

void ArtistDetailViewController::videosArrived(const ns::Value& reply) {
  // A reply that is not an object, or that has no "result", adds nothing but still finishes the
  // load.
  const ns::Value* result = reply.is_object() ? ns::member(reply, "result") : nullptr;
  if (result) {
    // Appends to the entities, which viewDidLoad emptied first.
    for (auto& video : catalogue::videosOf(*result)) entities().push_back(std::move(video));
  }
  pageDidFinishLoading();
}

void ArtistDetailViewController::pageDidFinishLoading() {
  // The shared end of every load: separators come back, the indicator goes off, the footer is
  // rebuilt for the current count, and the table reloads with animation.
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(false);
  renderCounterFooter();
  animateReload();
}

void ArtistDetailViewController::renderCounterFooter() {
  const std::size_t count = entities().size();
  // Zero or one video gets the short footer. Two or more get the taller one, which also holds the
  // play-all button.
  const double height = count < 2 ? kShortFooterHeight : kPlayAllFooterHeight;
  auto footer = ui::View::create({0, 0, 320, height});
  auto label = ui::Label::create({0, 0, 320, height});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFontOfSize(13));
  // The text depends on the count: 1 gives "1 Video", 4 gives "4 Videos", 0 gives the "no_video"
  // string.
  if (count == 1) {
    label->setText(ns::localizedString("1 Video"));
  } else if (count > 1) {
    label->setText(localizedFormat("%d Videos", {static_cast<std::int64_t>(count)}));
  } else {
    label->setText(ns::localizedString("no_video"));
  }
  footer->addSubview(label);
  if (count >= 2) {
    // The button is pinned to the right edge of a 320 point row: x 255 plus width 65 ends at 320.
    auto playAll = ui::Button::create({255, 0, 65, 65});
    playAll->setBackgroundImage(ui::Image::imageNamed("playlist-play@2x.png"));
    playAll->setBackgroundImage(ui::Image::imageNamed("playlist-play-on@2x.png"), ui::ControlStateHighlighted);
    playAll->setAccessibilityLabel(ns::localizedString("Playlist_PlayAll_Label"));
    playAll->addTarget(this, ns::bindWeak(weak_from_this(), &ArtistDetailViewController::playAllVideos),
                       ui::ControlEventTouchUpInside);
    footer->addSubview(playAll);
  }
  tableView()->setTableFooterView(footer);
}

void ArtistDetailViewController::playAllVideos() {
  AnalyticsManager::defaultManager().logClick("ArtistDetails_PlayAllVideos");
  // Builds a new playlist with a random id and the artist's name, holding the listed videos and
  // starting from the first.
  auto playlist = std::make_shared<Playlist>();
  playlist->setTitle(artist_ ? artist_->name() : std::nullopt);
  playlist->setPlaylistId(zarn::uuidString());
  playlist->setVideos(videos());
  zarn::navigator()->play(zarn::VideoPlayback::ofPlaylist(std::move(playlist), 0));
}

std::shared_ptr<ui::TableViewCell> ArtistDetailViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  // Reused cells must be VideoCells; a new one is made when the queue yields none or yields
  // another kind.
  auto cell = std::dynamic_pointer_cast<zarn::VideoCell>(table.dequeueReusableCellWithIdentifier("VideoCell"));
  if (!cell) cell = zarn::VideoCell::create(ui::TableViewCellStyle::Subtitle, "VideoCell");
  // Set on every call, because a reused cell was set up for another row.
  cell->setDelegate(ns::weakFrom(this));
  const auto& listed = entities();
  // Only rows inside the list get an entity. The placeholder image shows until the remote image
  // arrives.
  if (path.row >= 0 && static_cast<std::size_t>(path.row) < listed.size()) {
    const auto video = std::dynamic_pointer_cast<Video>(listed[path.row]);
    cell->setEntity(video);
    zarn::setImageWithURL(cell->imageView(), urlOf(video ? video->imageUrl() : std::nullopt),
                          ui::Image::imageNamed("placeholder.png"));
  }
  return cell;
}

std::shared_ptr<ui::View> ArtistDetailViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
  // The label starts 10 points in but stays 320 wide. Its text is centred on a black background at
  // 70 percent opacity.
  auto label = ui::Label::create({10, 0, 320, kSectionHeaderHeight});
  label->setFont(ui::Font::boldSystemFontOfSize(13));
  label->setTextColor(ui::Color::whiteColor());
  label->setBackgroundColor(ui::Color::blackColor().withAlpha(0.7));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setText(localizedFormat("artist's video", {artist_ ? artist_->name().value_or("") : ""}));
  return label;
}

std::optional<double> ArtistDetailViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
  return kSectionHeaderHeight;
}

void ArtistDetailViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto& listed = entities();
  // Rows outside the list, or rows that hold something other than a video, are ignored.
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= listed.size()) return;
  auto video = std::dynamic_pointer_cast<Video>(listed[path.row]);
  if (!video) return;
  AnalyticsManager::defaultManager().logArtistPlayVideo();
  // The activity indicator goes on before the navigator starts the video, which is tagged as a
  // session from the artist page.
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  zarn::navigator()->play(zarn::VideoPlayback::ofVideo(std::move(video), zarn::kSessionByArtist));
}

void ArtistDetailViewController::videoCellAddToPlaylistPressed(zarn::VideoCell& cell) {
  // The picker is shown over this page's view, for the cell's entity taken as a video.
  zarn::ZMPlaylistManagerUIHelper::sharedHelper().showPlaylistPickerForVideo(
      std::dynamic_pointer_cast<Video>(cell.entity()), view());
}

void ArtistDetailViewController::videoCellVideoAddedToUserPlaylist() {
  // This report and the next two only log which kind of playlist received the video.
  AnalyticsManager::defaultManager().logArtistUserPlaylist();
}

void ArtistDetailViewController::videoCellVideoAddedToSocialPlaylist() {
  AnalyticsManager::defaultManager().logArtistSocialPlaylist();
}

void ArtistDetailViewController::videoCellVideoAddedToNewPlaylist() {
  AnalyticsManager::defaultManager().logArtistNewPlaylist();
}

// ----- Tour dates ------------------------------------------------------------------------------------

void ArtistDetailViewController::loadEventsAsync() {
  const auto artistId = artist_ ? artist_->artistId() : std::nullopt;
  // Without an id there is no tour request. A failed request is ignored and leaves the badge
  // invisible.
  if (!artistId || artistId->empty()) return;
  requestScope().hold(tours::artistTours(*artistId)->startAsyncWithCompletion(
      ns::bindWeak(weak_from_this(), &ArtistDetailViewController::eventsArrived), [](const zarn::Error&) {}));
}

void ArtistDetailViewController::eventsArrived(const ns::Value& result) {
  // Any reply, even an empty list, fades the badge in; the list waits in events_ until showTour
  // uses it.
  events_ = tours::eventsOf(result);
  ui::View::animateWithDuration(
      kFadeDuration, 0, ui::AnimationOptionCurveEaseOut,
      [badge = onTourButton_] {
        if (badge) badge->setAlpha(1);
      },
      nullptr);
}

void ArtistDetailViewController::onOnTourButtonDown() {
  // Highlights the badge picture while the caption is pressed; showTour clears the highlight.
  if (onTourButton_) onTourButton_->setHighlighted(true);
}

void ArtistDetailViewController::showTour() {
  if (onTourButton_) onTourButton_->setHighlighted(false);
  // Before the tour reply arrives, the list opens empty.
  auto list = TourViewController::create(events_.value_or(std::vector<std::shared_ptr<TourEvent>>{}));
  list->setTitle(localizedFormat("artist_tour_dates", {artist_ ? artist_->name().value_or("") : ""}));
  auto nav = zarn::RootNavigationController::create(list);
  nav->navigationBar()->setBarStyle(ui::BarStyle::Black);
  nav->navigationBar()->setTranslucent(false);
  // The list sits in its own navigation controller with an opaque black bar; its Close button
  // dismisses it through closeModal.
  list->navigationItem()->setLeftBarButtonItem(
      ui::BarButtonItem::withTitle(ns::localizedString("Shared_CloseButton"), ui::BarButtonItemStyle::Bordered, this,
                                   ns::bindWeak(weak_from_this(), &ArtistDetailViewController::closeModal)));
  // Presented by this page's navigation controller; without one, nothing opens.
  if (const auto own = navigationController()) own->presentViewController(nav, true);
}

void ArtistDetailViewController::closeModal() {
  // Shared by the tour list and the in-app browser: both are presented by this navigation
  // controller, so this call dismisses either.
  if (const auto own = navigationController()) own->dismissViewControllerAnimated(true);
}

// ----- The tweet -------------------------------------------------------------------------------------

void ArtistDetailViewController::loadTwitterFeedAsync() {
  auto& session = ZMSession::sharedInstance();
  // An authenticated session goes straight to the timeline. Otherwise the timeline is asked for
  // only after a successful sign-in, and only while the page still exists.
  if (session.isZarnTwitterAppAuthenticated()) {
    askForTimeline();
    return;
  }
  session.authenticationApplicationWithTwitter(
      [weak = ns::weakFrom(this)](bool success, const std::optional<zarn::Error>&) {
        if (auto page = weak.lock(); page && success) page->askForTimeline();
      });
}

void ArtistDetailViewController::askForTimeline() {
  // Returns when the artist or the account is missing. The reply reaches the page only while the
  // page exists.
  if (!artist_ || !artist_->twitterAccount()) return;
  ZMSession::sharedInstance().getUserTwitterStatusesFromTimeline(
      *artist_->twitterAccount(),
      [weak = ns::weakFrom(this)](bool success, const std::optional<zarn::Error>&, const ns::Value& statuses) {
        if (auto page = weak.lock()) page->timelineArrived(success, statuses);
      });
}

void ArtistDetailViewController::timelineArrived(bool success, const ns::Value& statuses) {
  // Only the first status is shown. A failure, a non-array reply or an empty list leaves the
  // header as it was.
  if (!success || !statuses.is_array() || statuses.empty()) return;
  renderTwitterMessage(statuses.front());
}

std::string ArtistDetailViewController::getFriendlyTimeStamp(std::string_view createdAt) {
  // The text names its moment in GMT: read so, it needs no shift by the device's zone.
  return zarn::getFriendlyTimeStamp(createdAt);
}

void ArtistDetailViewController::renderTwitterMessage(const ns::Value& status) {
  // Needs the header, since the tweet block is added to it and makes it taller.
  if (!status.is_object() || !headerView_) return;
  const std::string raw = ns::stringForKey(status, "text").value_or("");
  ns::log("tweet: " + raw);
  // The raw text is logged, then decoded before it is measured and shown.
  const std::string text = zarn::decodeTweetText(raw);

  const auto font = ui::Font::systemFontOfSize(kTweetFontSize);
  // The height of one line, measured on "X", caps the text at kTweetLines lines within kTweetWidth
  // points.
  const double lineHeight = ui::sizeWithFont("X", font).height;
  const ui::Size size = ui::sizeWithFont(text, font, ui::Size(kTweetWidth, kTweetLines * lineHeight));

  tweetLabel_ = ui::TweetLabel::create({10, 6, size.width, size.height});
  tweetLabel_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleRightMargin |
                                   ui::AutoresizingFlexibleBottomMargin);
  tweetLabel_->setOpaque(false);
  tweetLabel_->setFont(font);
  tweetLabel_->setTextColor(ui::Color::whiteColor());
  tweetLabel_->setBackgroundColor(ui::Color::clearColor());
  tweetLabel_->setLinkColor(ui::Color::white(0.6));
  tweetLabel_->setActiveLinkColor(ui::Color::redColor());
  tweetLabel_->setNumberOfLines(0);
  tweetLabel_->setText(text);
  tweetLabel_->setLinksEnabled(true);
  tweetLabel_->setAlpha(0);
  // Only this page's own tweet label opens links here.
  tweetLinkObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      ui::kTweetLabelLinkTappedNotification,
      ns::bindWeak(weak_from_this(), &ArtistDetailViewController::handleTweetNotification), tweetLabel_.get());

  // The block's height so far is the label plus 6 above and 6 below, truncated to whole points. A
  // label 45.6 tall gives 57, which is also the top of the time button.
  int height = static_cast<int>(size.height + 12);
  const std::string when =
      getFriendlyTimeStamp(ns::stringForKey(status, "created_at").value_or("")) + ns::localizedString("from_twitter");
  tweetTimeButton_ = ui::Button::create();
  tweetTimeButton_->setTitle(when);
  tweetTimeButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
  tweetTimeButton_->setTitleColor(ui::Color::lightGrayColor());
  tweetTimeButton_->setTitleColor(ui::Color::redColor(), ui::ControlStateHighlighted);
  tweetTimeButton_->sizeToFit();
  const ui::Size buttonSize = tweetTimeButton_->frame().size;
  tweetTimeButton_->setFrame({10, static_cast<double>(height), buttonSize.width, buttonSize.height});
  tweetTimeButton_->setAlpha(0);
  tweetTimeButton_->addTarget(this, ns::bindWeak(weak_from_this(), &ArtistDetailViewController::handleTweetButtonClick),
                              ui::ControlEventTouchUpInside);
  // Then comes the button and 6 more points below it: with a 15 point button, 57 becomes 78, the
  // block's final height.
  height = static_cast<int>(height + buttonSize.height + 6);

  // The block is one point wider on each side than the 320 point header, so its side borders lie
  // just outside the header's bounds.
  twitterView_ = ui::View::create({-1, kImageHeight, 322, static_cast<double>(height)});
  twitterView_->layer().borderWidth = 1;
  twitterView_->layer().borderColor = ui::Color::rgb(0.1, 0.1, 0.1, 0.5);
  auto background = ui::ImageView::create({0, 0, twitterView_->frame().width(), static_cast<double>(height)});
  background->setImage(ui::Image::imageNamed("cell_bg.png"));
  twitterView_->addSubview(background);
  twitterView_->addSubview(tweetLabel_);
  twitterView_->addSubview(tweetTimeButton_);

  headerView_->addSubview(twitterView_);
  ui::Rect frame = headerView_->frame();
  // The header grows by the block's height, and layOutTableParts sets it again so the table takes
  // the new height.
  headerView_->setFrame({frame.x(), frame.y(), frame.width(), frame.height() + height});
  layOutTableParts();

  // The label and the time button fade in together; both were added at alpha 0.
  ui::View::animateWithDuration(kFadeDuration, [label = tweetLabel_, button = tweetTimeButton_] {
    label->setAlpha(1);
    button->setAlpha(1);
  });
}

// ----- Links -----------------------------------------------------------------------------------------

std::string ArtistDetailViewController::twitterMobilePage(std::string_view name) const {
  // Appends `name` to the configured base as one path segment, giving the account's mobile page.
  return ns::UrlBuilder(ns::Settings::string(kTwitterMobilePageSetting)).segment(name).string();
}

void ArtistDetailViewController::handleTweetLink(const std::string& link) {
  std::string url;
  // A hashtag becomes a search query on the search base, sent whole with its "#".
  if (link.starts_with("#")) {
    url = ns::UrlBuilder(ns::Settings::string(kTwitterSearchPageSetting)).path("/search").query("q", link).string();
  } else if (link.starts_with("@")) {
    // A mention loses its "@": "@band" opens the page of band.
    url = twitterMobilePage(std::string_view(link).substr(1));
  } else if (link.starts_with("http")) {
    url = link;
  } else {
    // Any other link text is dropped without a log.
    return;
  }
  // Whatever the branch, only a web address is reported to analytics and opened; anything else is
  // logged and dropped.
  if (!zarn::isWebLink(url)) {
    ns::log("Not a web link, not opened: " + url);
    return;
  }
  AnalyticsManager::defaultManager().logEventWithParameters("click_twitter_link", {{"url", url}});
  presentBrowser(url);
}

void ArtistDetailViewController::presentBrowser(const std::string& url) {
  auto browser = zarn::inAppBrowser(url, ns::bindWeak(weak_from_this(), &ArtistDetailViewController::closeModal));
  const auto own = navigationController();
  // A null browser, or a page without a navigation controller, opens nothing.
  if (browser && own) own->presentViewController(browser, true);
}

void ArtistDetailViewController::openLinkLater(std::string link) {
  // The link opens after kLinkDelay. linkTimer_ holds only the latest timer, and the weak binding
  // makes a timer that outlives the page do nothing.
  linkTimer_ = ns::Timer::scheduledTimer(
      kLinkDelay, false, ns::bindWeak(weak_from_this(), &ArtistDetailViewController::handleTweetLink, std::move(link)));
}

void ArtistDetailViewController::handleTweetButtonClick() {
  // Opens the artist's own page. The built address reaches the browser only if handleTweetLink
  // finds that it starts with "http".
  openLinkLater(twitterMobilePage(artist_ ? artist_->twitterAccount().value_or("") : ""));
}

void ArtistDetailViewController::handleTweetNotification(const ns::Notification& notification) {
  // Only a notification that carries a string attachment is followed.
  const auto* text = std::any_cast<std::string>(&notification.attachment);
  if (!text) return;
  ns::log("handleTweetNotification: notification = " + *text);
  openLinkLater(*text);
}
