/*
 * Serves the emerging-artist episodes table and turns a row tap into a playlist request.
 * tableViewDidSelectRowAtIndexPath finds the episode and tells the delegate a request is starting.
 * It then starts the request with both outcomes bound to this handler, sharing one touch-block
 * slot, and fills that slot afterwards. Whichever outcome runs reports the end to the delegate and
 * empties the slot, which gives touches back. The request's handle is kept in requests_.
 */
#include "Classes/browse/KivelTableViewHandler.h"

#include "Classes/api/ZMRequest.h"
#include "Classes/browse/EpisodeCell.h"
#include "Classes/browse/ListRequests.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Episode.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/model/Original.h"
#include "Classes/model/Playlist.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Application.h"

// The application ignores touches while this lives: it ends with the request's last handle,
// whichever way the request ends.
class KivelTableViewHandler::TouchBlock {
public:
  TouchBlock() { ui::Application::sharedApplication().beginIgnoringInteractionEvents(); }
  ~TouchBlock() {
    auto& application = ui::Application::sharedApplication();
    if (application.isIgnoringInteractionEvents()) application.endIgnoringInteractionEvents();
  }
  TouchBlock(const TouchBlock&) = delete;
  TouchBlock& operator=(const TouchBlock&) = delete;
};

int KivelTableViewHandler::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  // With no show set, the table is empty.
  return show_ ? static_cast<int>(show_->episodes().size()) : 0;
}

std::shared_ptr<ui::TableViewCell> KivelTableViewHandler::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<EpisodeCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
  if (!cell) cell = EpisodeCell::create(ui::TableViewCellStyle::Subtitle, kCellIdentifier);
  const auto row = static_cast<std::size_t>(path.row);
  // A row outside the show's episodes gets no entity and no picture, so a reused cell keeps what
  // it showed before.
  if (show_ && path.row >= 0 && row < show_->episodes().size()) {
    const auto& episode = show_->episodes()[row];
    cell->setEntity(episode);
    // The picture is requested at 122 x 70, the thumbnail size of the episode row.
    zarn::setImageWithURL(cell->actualImageView(),
                          zarn::urlOf(episode ? episode->imageUrlWithSize(122, 70) : std::nullopt),
                          ui::Image::imageNamed("placeholder.png"));
  }
  return cell;
}

void KivelTableViewHandler::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto row = static_cast<std::size_t>(path.row);
  std::shared_ptr<Episode> episode;
  if (show_ && path.row >= 0 && row < show_->episodes().size()) episode = show_->episodes()[row];
  if (!episode) {
    ns::log("Cannot play Kivel episode. Episode object is nil.");
    return;
  }
  if (const auto delegate = delegate_.lock()) delegate->willMakeNetworkRequestForKivelEpisode();
  const auto request = lists::episodePlaylist(episode->playlistId().value_or(""));
  // The slot is made before the request so both outcomes can share it; it stays empty until the
  // TouchBlock is put in below.
  const auto block = std::make_shared<std::unique_ptr<TouchBlock>>();
  if (!request) {
    // Without a playlist request nothing is sent, but the failure path still reports the end to
    // the delegate; the slot is still empty here, so no touches were blocked.
    playlistFailed(block, ZMRequest::errorForCode(400, "no playlist id"));
    return;
  }
  // Both callbacks carry the same slot. If the request drops them unanswered, the slot's last
  // handle goes with them and the block ends.
  requests_.hold(
      request->startAsyncWithCompletion(ns::bindWeak(weak_from_this(), &KivelTableViewHandler::playlistArrived, block),
                                        ns::bindWeak(weak_from_this(), &KivelTableViewHandler::playlistFailed, block)));
  // Touches are blocked only once the request is on its way.
  if (!*block) *block = std::make_unique<TouchBlock>();
}

void KivelTableViewHandler::playlistArrived(const TouchBlockSlot& block, const ns::Value& result) {
  if (const auto delegate = delegate_.lock()) delegate->didFinishNetworkRequestForKivelEpisode();
  // A reply that makes no playlist plays nothing.
  const auto playlist = Playlist::initFromDictionary(result);
  if (playlist) {
    if (const auto delegate = delegate_.lock()) delegate->playKivelPlaylist(playlist);
  } else {
    ns::log("Failed to retrienve videos for Kivel episode.");
  }
  // Emptying the slot ends the TouchBlock at once, even while the request still holds the slot.
  block->reset();
}

void KivelTableViewHandler::playlistFailed(const TouchBlockSlot& block, const zarn::Error&) {
  ns::log("Failed to retrienve videos for Kivel episode.");
  if (const auto delegate = delegate_.lock()) delegate->didFinishNetworkRequestForKivelEpisode();
  block->reset();
}
