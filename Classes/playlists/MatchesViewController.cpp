/*
 * Runs the matches screen as one table whose look is rebuilt from `currentView()` at nearly every
 * step. `currentView()` reads the followed matcher and the splash timer through `MatchesState` and
 * `MatchesView`. The matcher is fetched lazily by `libraryMatcher()`, and `setLibraryMatcher`
 * keeps the two observers on it. Status notifications start or end the splash timer and redraw the
 * table and footer. The data-source methods query the view again on each call, so the page,
 * section count and rows always come from the same decision. Full-screen pages are a single cell
 * as tall as the table.
 */
#include "Classes/playlists/MatchesViewController.h"

#include <algorithm>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Artist.h"
#include "Classes/musiclibrary/MusicLibraryMatcher.h"
#include "Classes/musiclibrary/MusicLibraryMatcherHolder.h"
#include "Classes/shell/ArtistCell.h"
#include "Classes/shell/BarButtonItemHelpers.h"
#include "Classes/shell/Navigator.h"
#include "Classes/shell/ProgressBar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/URL.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextMetrics.h"

namespace {

using zarn::MatchesPage;
using zarn::MatchesView;

constexpr double kArtistRowHeight = 85;
const ui::Rect kHeadingFrame{10, 100, 300, 40};
const ui::Rect kSubheadingFrame{10, 140, 300, 40};
const ui::Size kHeadingLimit{300, 240};
constexpr double kSwitchViewCornerRadius = 8;

// Zero lines lets the text wrap to as many lines as the frame allows. The clear background lets
// the cell's own background show through.
std::shared_ptr<ui::Label> pageLabel(ui::Rect frame, const ui::Color& color, double fontSize) {
  auto label = ui::Label::create(frame);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setTextColor(color);
  label->setFont(ui::Font::systemFontOfSize(fontSize));
  return label;
}

// The heading takes the size its text needs within 300 x 240 points, its centre staying put.
void sizeHeading(ui::Label& heading) {
  // The centre is read before the bounds change and put back after it. Example: the heading
  // frame's centre is (160, 120); text needing 200 x 60 gets bounds 200 x 60 around that centre,
  // so its frame starts at (60, 90).
  const ui::Point center = heading.center();
  const ui::Size size = ui::sizeWithFont(heading.text(), heading.font(), kHeadingLimit);
  heading.setBounds({0, 0, size.width, size.height});
  heading.setCenter(center);
}

}  // namespace

// ---- The matcher ----

std::shared_ptr<MusicLibraryMatcher> MatchesViewController::libraryMatcher() {
  // Once a matcher is held it is returned as is. Otherwise the holder is asked; with none
  // installed, at most one waiting observer is registered, and null is returned.
  if (libraryMatcher_) return libraryMatcher_;
  if (auto installed = zarn::musicLibraryMatcher()) {
    setLibraryMatcher(std::move(installed));
  } else if (!firstMatcherObserver_) {
    awaitMatcher();
  }
  return libraryMatcher_;
}

void MatchesViewController::setLibraryMatcher(std::shared_ptr<MusicLibraryMatcher> matcher) {
  // Passing the matcher already followed, or null twice, changes nothing, so the observers are not
  // dropped and made again.
  if (matcher == libraryMatcher_) return;
  libraryMatcher_ = std::move(matcher);
  auto& center = ns::NotificationCenter::defaultCenter();
  // All three tokens are cleared before the null check, so `setLibraryMatcher(nullptr)` stops the
  // wait for a first matcher as well. Once a matcher is held, that wait is no longer needed.
  statusObserver_ = {};
  requestsObserver_ = {};
  firstMatcherObserver_ = {};
  if (!libraryMatcher_) return;
  // The followed matcher is passed as the sender, so only its own notifications reach these
  // handlers.
  statusObserver_ = center.addObserver(
      kMusicLibraryMatcherStatusChangedNotification,
      [this](const ns::Notification&) { onMusicLibraryMatcherStatusChanged(); }, libraryMatcher_.get());
  requestsObserver_ = center.addObserver(
      kMusicLibraryMatcherMatchRequestsStartingNotification,
      [this](const ns::Notification&) { onMusicLibraryMatcherRequestsStarting(); }, libraryMatcher_.get());
}

void MatchesViewController::awaitMatcher() {
  // Registered with no sender, so any status change is heard. When the holder has a matcher by
  // then, the handler reaches `libraryMatcher()`, which takes it through `setLibraryMatcher`; that
  // call drops this observer.
  firstMatcherObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      kMusicLibraryMatcherStatusChangedNotification, [this](const ns::Notification&) {
        if (zarn::musicLibraryMatcher()) onMusicLibraryMatcherStatusChanged();
      });
}

// Built afresh on each call. With no matcher, the state marks `noMatcher`, which leads to the
// unavailable page unless the splash is showing.
zarn::MatchesView MatchesViewController::currentView() {
  return MatchesView::of(zarn::MatchesState::of(libraryMatcher().get(), shouldShowMatchSplash()));
}

// ---- Life cycle ----

void MatchesViewController::viewDidLoad() {
  navigationItem()->setTitle(ns::localizedString("Matches_Title"));
  // Set before the base's set-up, so that the base makes the header.
  setEnableRefresh(MusicLibraryMatcher::isEnabled());
  ZarnBaseViewController::viewDidLoad();
  navigationItem()->setRightBarButtonItem(zarn::barButtonItemWithImage(
      ui::Image::imageNamed("Nav_Bar_Search_Button.png"), ns::localizedString("NavBar_Search_Label"), this,
      [this](ui::Control&) { searchButtonPressed(); }));
  // This may be the first call, and it registers the wait for a matcher when the holder has none.
  const auto matcher = libraryMatcher();
  tableView()->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  // The footer and the last-update date are set here only for a finished matcher; other statuses
  // get their footer when they are reported.
  if (matcher && matcher->status() == MusicLibraryMatcher::Finished) {
    renderCounterFooter();
    // The header exists only when refresh was enabled before the base set-up.
    if (const auto date = MusicLibraryMatcher::lastMatchDate(); date && pullToReloadHeaderView()) {
      pullToReloadHeaderView()->setLastUpdatedDate(*date);
    }
  }
}

void MatchesViewController::viewWillAppear(bool animated) {
  AnalyticsManager::defaultManager().logOpen("matches");
  AnalyticsManager::defaultManager().logOpenMatches();
  ZarnBaseViewController::viewWillAppear(animated);
  // Each appearance redraws from the current view, and that call to `currentView()` also takes a
  // matcher installed since the screen was made.
  animateReload();
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

void MatchesViewController::viewDidAppear(bool animated) {
  ZarnBaseViewController::viewDidAppear(animated);
  const auto matcher = libraryMatcher();
  // The second reload happens only where a full-screen page may show: splash, no matcher, or no
  // matched artists. That page's single row takes the table's height at that moment.
  if (shouldShowMatchSplash() || !matcher || matcher->matchedArtists().empty()) animateReload();
}

void MatchesViewController::viewDidUnload() {
  // Dropping the matcher also drops all three observers. The header label is rebuilt on next use,
  // and invalidating the timer ends the splash.
  setLibraryMatcher(nullptr);
  loadingTableSectionHeader_.reset();
  matchSplashTimer_.invalidate();
  ZarnBaseViewController::viewDidUnload();
}

// ---- What the matcher says ----

void MatchesViewController::onMusicLibraryMatcherStatusChanged() {
  const auto matcher = libraryMatcher();
  if (!matcher) return;
  const MusicLibraryMatcher::Status status = matcher->status();
  // Refresh is offered only when matching is enabled and the matcher is neither running nor
  // disabled. Example: Finished with `isEnabled()` true enables it; Running disables it.
  setEnableRefresh(status != MusicLibraryMatcher::Running && status != MusicLibraryMatcher::Disabled &&
                   MusicLibraryMatcher::isEnabled());
  switch (status) {
    case MusicLibraryMatcher::Running: {
      // The one-shot timer keeps the progress page up for 2.0 s after a refresh starts, and 4.0 s
      // for other runs.
      const double seconds =
          matcher->runReason() == MusicLibraryMatcher::Refresh ? kRefreshSplashSeconds : kSplashSeconds;
      matchSplashTimer_ =
          ns::Timer::scheduledTimer(seconds, false, [this](ns::Timer&) { matchSplashViewTimerTimeout(); });
      animateReload();
      break;
    }
    case MusicLibraryMatcher::Disabled:
      // Invalidating the timer ends the splash at once, so the disabled page shows now rather than
      // when the timer would have fired.
      matchSplashTimer_.invalidate();
      animateReload();
      renderCounterFooter();
      break;
    // An unknown status changes nothing on screen.
    case MusicLibraryMatcher::Unknown:
      break;
    // Finished, Failed and any other status redraw without touching the timer, so a running splash
    // keeps the progress page until it times out.
    default:
      animateReload();
      renderCounterFooter();
      break;
  }
}

void MatchesViewController::onMusicLibraryMatcherRequestsStarting() { animateReload(); }

void MatchesViewController::matchSplashViewTimerTimeout() {
  // The handle is cleared first, so `shouldShowMatchSplash()` is false and `currentView()` leaves
  // the progress page.
  matchSplashTimer_ = {};
  animateReload();
  renderCounterFooter();
}

// ---- Actions ----

void MatchesViewController::pullDownToReloadAction() {
  AnalyticsManager::defaultManager().logEvent("pullToreload", "Screen", "Matches");
  // The header finishes right away, not when the rescan ends; the scan's progress shows on the
  // progress page instead.
  if (const auto matcher = libraryMatcher()) matcher->refresh();
  pullDownToReloadActionFinished();
}

void MatchesViewController::pullDownToReloadActionFinished() {
  const auto header = pullToReloadHeaderView();
  // There is no header when refresh was never enabled.
  if (!header) return;
  header->setLastUpdatedDate(ns::Clock::current().now());
  header->finishReloading(*tableView(), true);
}

void MatchesViewController::searchButtonPressed() {
  AnalyticsManager::defaultManager().logEvent("searchButton_pressed", "Screen", "Matches");
  // `shared_from_this` requires the controller to be owned by a `shared_ptr`, as `create()` makes
  // it.
  zarn::navigator()->showSearch(shared_from_this());
}

void MatchesViewController::enableButtonPressed() {
  if (const auto matcher = libraryMatcher()) matcher->setIsDisabledByUser(false);
  // Always logs Enabled as true, whatever state the switch was in.
  AnalyticsManager::defaultManager().logEventWithParameters("musicMatch_enabled_changed",
                                                            {{"Screen", "Matches"}, {"Enabled", true}});
}

// ---- Drawing ----

void MatchesViewController::animateReload() {
  ZarnBaseViewController::animateReload();
  const auto table = tableView();
  table->setSectionIndexColor(ui::Color::whiteColor());
  // The scanning background is set only for the progress page; every other page clears it.
  const bool progress = currentView().page == MatchesPage::Progress;
  table->setBackgroundView(progress ? ui::ImageView::withImageNamed("scanning-bg") : nullptr);
}

void MatchesViewController::renderCounterFooter() {
  const MatchesView shown = currentView();
  // The view model gives no footer for full-screen pages. Lists below its count thresholds get an
  // empty text, which still takes the 36-point strip.
  if (!shown.footer) {
    tableView()->setTableFooterView(nullptr);
    return;
  }
  auto footer = ui::View::create({0, 0, 320, kFooterHeight});
  auto label = ui::Label::create({0, 0, 320, kFooterHeight});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFontOfSize(13));
  label->setText(*shown.footer);
  footer->addSubview(label);
  tableView()->setTableFooterView(footer);
}

// ---- The table ----

int MatchesViewController::numberOfSectionsInTableView(ui::TableView&) {
  // Every page except the sectioned one has one section. Sections is chosen only when the
  // snapshot's section titles were counted, so `sections` is set here.
  if (currentView().page != MatchesPage::Sections) return 1;
  return static_cast<int>(libraryMatcher()->snapshot().sections->titles.size());
}

int MatchesViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
  const MatchesView shown = currentView();
  // A full-screen page has exactly one row.
  if (shown.isFullScreenPage()) return 1;
  const auto& snapshot = libraryMatcher()->snapshot();
  if (shown.page == MatchesPage::List) return static_cast<int>(snapshot.matchedArtists->size());
  const auto& sections = *snapshot.sections;
  // A section outside the titles has zero rows.
  if (section < 0 || section >= static_cast<int>(sections.titles.size())) return 0;
  // `at` throws `std::out_of_range` if a title has no entry in the map.
  return static_cast<int>(sections.artistsPerSection.at(sections.titles[section]).size());
}

std::vector<std::string> MatchesViewController::sectionIndexTitlesForTableView(ui::TableView&) {
  // An empty list hides the side index.
  if (currentView().page != MatchesPage::Sections) return {};
  return libraryMatcher()->snapshot().sections->titles;
}

std::optional<double> MatchesViewController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath&) {
  // Makes the single full-screen cell fill the table's height.
  if (currentView().isFullScreenPage()) return table.bounds().height();
  return kArtistRowHeight;
}

std::optional<double> MatchesViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
  // Zero height whenever there is no header text, so no header space shows.
  return currentView().header ? kHeaderHeight : 0;
}

std::shared_ptr<ui::View> MatchesViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
  const MatchesView shown = currentView();
  if (!shown.header) return nullptr;
  // Created once and shared by every section and reload until `viewDidUnload` drops it; its text
  // is set again on each call, so a changing progress figure shows.
  if (!loadingTableSectionHeader_) {
    loadingTableSectionHeader_ = ui::Label::create({10, 0, 320, 34});
    loadingTableSectionHeader_->setFont(ui::Font::boldSystemFontOfSize(13));
    loadingTableSectionHeader_->setTextColor(ui::Color::whiteColor());
    loadingTableSectionHeader_->setBackgroundColor(ui::Color::white(0, 0.7));
    loadingTableSectionHeader_->setTextAlignment(ui::TextAlignment::Center);
  }
  loadingTableSectionHeader_->setText(*shown.header);
  return loadingTableSectionHeader_;
}

std::shared_ptr<Artist> MatchesViewController::artistAt(const ui::IndexPath& path) {
  const auto matcher = libraryMatcher();
  if (!matcher) return nullptr;
  const auto& snapshot = matcher->snapshot();
  // Rows count within the whole matched list; a negative row is clamped to 0.
  std::size_t position = static_cast<std::size_t>(std::max(0, path.row));
  if (currentView().page == MatchesPage::Sections) {
    const auto& firsts = snapshot.sections->firstArtistIndexPerSection;
    if (path.section < 0 || path.section >= static_cast<int>(firsts.size())) return nullptr;
    // A section's rows start at that section's first artist. Example: with first indexes {0, 3,
    // 7}, section 1 row 2 gives position 5.
    position += firsts[path.section];
  }
  const auto& artists = *snapshot.matchedArtists;
  // A position past the end of the list gives no artist.
  return position < artists.size() ? artists[position] : nullptr;
}

std::shared_ptr<ui::TableViewCell> MatchesViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
  const MatchesView shown = currentView();
  // Full-screen cells are built fresh on each call, not dequeued.
  if (shown.isFullScreenPage()) return fullScreenCell(shown);

  auto cell =
      std::dynamic_pointer_cast<zarn::ArtistCell>(table.dequeueReusableCellWithIdentifier(kArtistCellIdentifier));
  // Makes a new cell when none is queued or the queued one is not an `ArtistCell`.
  if (!cell) cell = zarn::ArtistCell::create(ui::TableViewCellStyle::Subtitle, kArtistCellIdentifier);
  const auto artist = artistAt(path);
  cell->setEntity(artist);
  const auto imageUrl = artist ? artist->imageUrl() : std::nullopt;
  // A missing artist, an artist with no image URL, or a URL that fails to parse leaves the
  // placeholder image.
  zarn::setImageWithURL(cell->actualImageView(), imageUrl ? ns::URL::parse(*imageUrl) : std::nullopt,
                        ui::Image::imageNamed("placeholder.png"));
  return cell;
}

std::shared_ptr<ui::TableViewCell> MatchesViewController::fullScreenCell(const MatchesView& shown) {
  auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setBackgroundColor(ui::Color::clearColor());
  cell->textLabel()->setTextColor(ui::Color::whiteColor());
  cell->textLabel()->setTextAlignment(ui::TextAlignment::Center);
  cell->textLabel()->setNumberOfLines(0);

  auto heading = pageLabel(kHeadingFrame, ui::Color::whiteColor(), 21);
  auto subheading = pageLabel(kSubheadingFrame, ui::Color::grayColor(), 15);
  cell->contentView()->addSubview(heading);
  cell->contentView()->addSubview(subheading);
  // An empty key leaves the heading blank. The subheading gets text only when its key is set.
  heading->setText(shown.headingKey.empty() ? "" : ns::localizedString(shown.headingKey));
  if (!shown.subheadingKey.empty()) subheading->setText(ns::localizedString(shown.subheadingKey));
  // Sized only after the text is set, because the size comes from the text.
  sizeHeading(*heading);

  const auto matcher = libraryMatcher();
  switch (shown.page) {
    case MatchesPage::Progress: {
      // Puts the bar 200 points above the table's bottom, but at least 40 below the subheading.
      // Example: table 480, subheading bottom 180: max(280, 220) = 280.
      const double y = std::max(tableView()->bounds().height() - 200, subheading->frame().maxY() + 40);
      auto bar = zarn::ProgressBar::withImages(ui::Image::imageNamed("progress_bar_background.png"),
                                               ui::Image::imageNamed("progress_bar_blue"), {view()->center().x, y});
      // With no matcher the bar shows 0.
      bar->setProgress(matcher ? matcher->matchProgress() : 0);
      cell->contentView()->addSubview(bar);
      break;
    }
    case MatchesPage::Disabled: {
      cell->textLabel()->setText("");
      auto switchView = makeDisabledSwitchView();
      const double height = switchView->bounds().height();
      // The switch's centre is placed one switch height plus 40 below the heading's bottom.
      switchView->setCenter({view()->center().x, heading->frame().maxY() + 40 + height});
      cell->contentView()->addSubview(switchView);
      break;
    }
    case MatchesPage::NoMatches:
    case MatchesPage::LibraryFailure:
    case MatchesPage::ServiceFailure:
      // Only the failure page's heading reads from the left.
      if (matcher && matcher->status() == MusicLibraryMatcher::Failed)
        heading->setTextAlignment(ui::TextAlignment::Left);
      break;
    default:
      break;
  }
  return cell;
}

// The switch of the disabled page, in its framed image (the view the platform would load from an
// interface file, built here in code).
std::shared_ptr<ui::View> MatchesViewController::makeDisabledSwitchView() {
  auto frame = ui::ImageView::withImageNamed("itunes_match_frame.png");
  // Interaction is turned on so the switch inside the image view can be touched.
  frame->setUserInteractionEnabled(true);
  frame->layer().cornerRadius = kSwitchViewCornerRadius;
  frame->setClipsToBounds(true);
  auto toggle = ui::Switch::create();
  const ui::Size size = toggle->sizeThatFits({});
  // Right-aligned 12 points from the frame's right edge and centred vertically.
  toggle->setFrame({frame->bounds().width() - size.width - 12, (frame->bounds().height() - size.height) / 2, size.width,
                    size.height});
  toggle->addTarget(
      this, [this](ui::Control&) { enableButtonPressed(); }, ui::ControlEventTouchUpInside);
  frame->addSubview(toggle);
  return frame;
}

void MatchesViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto matcher = libraryMatcher();
  // The progress page may stand over matched artists: its one cell is no artist's row.
  if (!matcher || matcher->matchedArtists().empty() || currentView().isFullScreenPage()) return;
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logClick("Artist", "From", "Matches");
  analytics.logMatchArtistSelect();
  analytics.setWatchBreadcrumbSource("MatchedArtist");
  // When no artist is found at the row, the analytics above are still logged but nothing opens.
  if (const auto artist = artistAt(path)) zarn::navigator()->showArtist(artist, "MatchedArtist");
}
