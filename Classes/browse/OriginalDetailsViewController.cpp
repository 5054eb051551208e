/*
 * Lists a show's episodes straight from the show record and turns a tap into playback. A tap puts
 * up the overlay, stops scrolling and sends at most one request. Each outcome of that request, and
 * the case where no request is made, ends in episodeEnded, which brings scrolling back and removes
 * the cover.
 */
#include "Classes/browse/OriginalDetailsViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/ZMRequest.h"
#include "Classes/browse/EpisodeCell.h"
#include "Classes/browse/ListRequests.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Episode.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/model/Original.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/shell/Navigator.h"
#include "platform/foundation/Callbacks.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"

void OriginalDetailsViewController::viewDidLoad() {
  // The episodes are handed over as preset data before the base class's viewDidLoad runs. A screen
  // without a show gets an empty list.
  std::vector<Item> episodes;
  if (original_) episodes.assign(original_->episodes().begin(), original_->episodes().end());
  setPresetData(std::move(episodes));
  ZarnBaseListViewController::viewDidLoad();
  customizeBackButtonAppearance();
}

void OriginalDetailsViewController::viewWillAppear(bool animated) {
  ZarnBaseListViewController::viewWillAppear(animated);
  if (const auto nav = navigationController()) nav->setNavigationBarHidden(false, true);
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
  onZarnTVBecomeLegit(nullptr);
  isListingEpisodes_ = true;
  refreshTable();
}

int OriginalDetailsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  // The row count comes from the show, not from the preset copy; with no show set there are zero
  // rows.
  return original_ ? static_cast<int>(original_->episodes().size()) : 0;
}

std::shared_ptr<ui::TableViewCell> OriginalDetailsViewController::cellForDataItem(const Item& item,
                                                                                  ui::TableView& table) {
  // A reused cell that is not an EpisodeCell is dropped, and a new Subtitle cell is made in its
  // place.
  auto cell = std::dynamic_pointer_cast<EpisodeCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) cell = EpisodeCell::create(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
  cell->setEntity(item);
  // The picture is requested at 122 by 70; a null item passes no address.
  zarn::setImageWithURL(cell->actualImageView(), zarn::urlOf(item ? item->imageUrlWithSize(122, 70) : std::nullopt),
                        ui::Image::imageNamed("placeholder.png"));
  return cell;
}

void OriginalDetailsViewController::dataItemSelected(const Item& item) {
  const auto episode = std::dynamic_pointer_cast<Episode>(item);
  // One episode loads at a time: the rows wait under the cover.
  if (!episode || overlay_.isShown()) return;
  AnalyticsManager::defaultManager().logShowSelectVideo();
  const auto table = tableView();
  // The cover lies over the table's visible part: the table sits in the screen's container, so
  // its scroll offset is no place in the container.
  overlay_.show(*view(), table->frame().y());
  // Scrolling stays off until episodeEnded, so the rows cannot move under the cover while the
  // episode loads.
  table->setScrollEnabled(false);

  const auto weak = weak_from_this();
  const auto failed = ns::bindWeak(weak, &OriginalDetailsViewController::episodeFailed);
  std::shared_ptr<ZMRequest> request;
  // A playlist identifier wins over the ISRC, and an empty string counts as absent. So an episode
  // with an empty playlist identifier but an ISRC plays its single video.
  if (const auto& id = episode->playlistId(); id && !id->empty()) {
    request = lists::episodePlaylist(*id);
    if (request) {
      episodeRequests_.hold(request->startAsyncWithCompletion(
          ns::bindWeak(weak, &OriginalDetailsViewController::playlistArrived), failed));
    }
  } else if (const auto& isrc = episode->isrc(); isrc && !isrc->empty()) {
    request = lists::episodeVideo(*isrc);
    if (request) {
      episodeRequests_.hold(
          request->startAsyncWithCompletion(ns::bindWeak(weak, &OriginalDetailsViewController::videoArrived), failed));
    }
  }
  // Covers both an episode that names neither identifier and a builder that returned null: the
  // cover and scrolling come back at once.
  if (!request) episodeEnded();
}

void OriginalDetailsViewController::playlistArrived(const ns::Value& result) {
  if (const auto playlist = Playlist::initFromDictionary(result)) {
    // Playback starts at index 0. A reply that does not parse plays nothing but still ends the
    // load.
    zarn::navigator()->play(zarn::VideoPlayback::ofPlaylist(playlist, 0));
  }
  episodeEnded();
}

void OriginalDetailsViewController::videoArrived(const ns::Value& result) {
  // One video, without a recommendation session.
  if (const auto video = Video::initFromDictionary(result)) {
    zarn::navigator()->play(zarn::VideoPlayback::ofVideo(video, std::nullopt));
  }
  episodeEnded();
}

// The error's content is ignored; any failure just lifts the cover.
void OriginalDetailsViewController::episodeFailed(const zarn::Error&) { episodeEnded(); }

void OriginalDetailsViewController::episodeEnded() {
  tableView()->setScrollEnabled(true);
  overlay_.hide();
}
