#pragma once
// The episodes table of the emerging-artist show (the artists screen's second page): one row per
// episode of the show, 85 pt each. A tap asks the web API for the episode's playlist while the
// whole application ignores touches; whatever the outcome (reply, failure, or the request
// dropped because the handler went away) touches come back. Only a playlist that could be read
// is handed on to be played. The delegate is held weakly and may be gone.

#include <memory>

#include "Classes/api/RequestScope.h"
#include "Classes/api/ZarnError.h"
#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

class Original;
class Playlist;

class KivelTableViewDelegate {
public:
  virtual ~KivelTableViewDelegate() = default;
  virtual void willMakeNetworkRequestForKivelEpisode() = 0;
  virtual void didFinishNetworkRequestForKivelEpisode() = 0;
  virtual void playKivelPlaylist(const std::shared_ptr<Playlist>& playlist) = 0;
};

class KivelTableViewHandler : public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public std::enable_shared_from_this<KivelTableViewHandler> {
public:
  static constexpr const char* kCellIdentifier = "kivel-episode-cell-id";
  static constexpr double kRowHeight = 85;

  explicit KivelTableViewHandler(std::weak_ptr<KivelTableViewDelegate> delegate) : delegate_(std::move(delegate)) {}
  static std::shared_ptr<KivelTableViewHandler> initWithDelegate(std::weak_ptr<KivelTableViewDelegate> delegate) {
    return std::make_shared<KivelTableViewHandler>(std::move(delegate));
  }

  const std::shared_ptr<Original>& show() const { return show_; }
  void setShow(std::shared_ptr<Original> show) { show_ = std::move(show); }

  int numberOfSectionsInTableView(ui::TableView& table) override { return 1; }
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    return kRowHeight;
  }
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  class TouchBlock;
  // Where a request's touch block lives: both outcomes hold it, so it ends with the first of
  // them, or with the request when it is dropped unanswered.
  using TouchBlockSlot = std::shared_ptr<std::unique_ptr<TouchBlock>>;
  void playlistArrived(const TouchBlockSlot& block, const ns::Value& result);
  void playlistFailed(const TouchBlockSlot& block, const zarn::Error& error);

  std::weak_ptr<KivelTableViewDelegate> delegate_;
  std::shared_ptr<Original> show_;
  zarn::RequestScope requests_;
};
