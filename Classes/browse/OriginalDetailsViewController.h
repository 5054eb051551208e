#pragma once
// The episodes of one show, from the show record itself (no request of its own). A tapped episode
// plays its playlist from the first video, else its single video alone, fetched under a loading
// cover with the table's scrolling off; the cover goes and scrolling comes back however the
// fetch ends, and at once when the episode names neither.

#include <memory>

#include "Classes/api/RequestScope.h"
#include "Classes/api/ZarnError.h"
#include "Classes/browse/EpisodeLoadingOverlay.h"
#include "Classes/browse/ZarnBaseListViewController.h"

class Original;

class OriginalDetailsViewController : public ZarnBaseListViewController {
public:
  static constexpr const char* kCellIdentifier = "Cell";

  OriginalDetailsViewController() = default;
  static std::shared_ptr<OriginalDetailsViewController> create() {
    return std::make_shared<OriginalDetailsViewController>();
  }

  const std::shared_ptr<Original>& original() const { return original_; }
  void setOriginal(std::shared_ptr<Original> original) { original_ = std::move(original); }
  bool isListingEpisodes() const { return isListingEpisodes_; }
  const EpisodeLoadingOverlay& loadingOverlay() const { return overlay_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;

protected:
  const ns::Value* getRawDataItemsFromResponse(const ns::Value& reply) override { return nullptr; }
  std::shared_ptr<ui::TableViewCell> cellForDataItem(const Item& item, ui::TableView& table) override;
  void dataItemSelected(const Item& item) override;

private:
  void playlistArrived(const ns::Value& result);
  void videoArrived(const ns::Value& result);
  void episodeFailed(const zarn::Error& error);
  void episodeEnded();

  std::shared_ptr<Original> original_;
  bool isListingEpisodes_ = false;
  EpisodeLoadingOverlay overlay_;
  zarn::RequestScope episodeRequests_;
};
