#pragma once
// One news article: a header row (picture, date, title), the body row (the whole text, and
// "Related Videos" once there are some) and one row per related video of the article's artist,
// fetched when the view loads (catalogue::artistVideos, at most 4) and held until the screen goes
// away. An empty or failed reply changes nothing. Taps do nothing.

#include <memory>
#include <string>
#include <vector>

#include "Classes/api/RequestScope.h"
#include "Classes/browse/NewsTableViewController.h"
#include "platform/foundation/Value.h"

class NewsDataItem;
class Video;

class ZarnNewsDetailViewController : public NewsTableViewController {
public:
  static constexpr double kHeaderRowHeight = 186.0;
  static constexpr double kRelatedRowHeight = 85.0;
  static constexpr int kRelatedVideosMax = 4;

  ZarnNewsDetailViewController(std::string nibName, std::shared_ptr<NewsDataItem> item);
  static std::shared_ptr<ZarnNewsDetailViewController> create(std::string nibName, std::shared_ptr<NewsDataItem> item) {
    return std::make_shared<ZarnNewsDetailViewController>(std::move(nibName), std::move(item));
  }

  const std::shared_ptr<NewsDataItem>& newsArticleDataItem() const { return item_; }
  // The header dictionary {"title", "date", "artist_image_url", "artist_image"}, the body
  // dictionary {"article"}, then the related videos.
  const ns::Value& headerRow() const { return header_; }
  const ns::Value& bodyRow() const { return body_; }
  const std::vector<std::shared_ptr<Video>>& relatedVideos() const { return related_; }
  double articleCellVarialbeHeight() const { return bodyHeight_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void fetchRelatedVideosForArtistWithID(const std::string& artistId);

  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;

protected:
  void clearPictures() override { header_["artist_image"] = nullptr; }

private:
  void relatedVideosArrived(const ns::Value& result);
  // The fetch is over, whatever its answer: the activity indicator counts it no more.
  void relatedVideosEnded();

  std::shared_ptr<NewsDataItem> item_;
  ns::Value header_;
  ns::Value body_;
  std::vector<std::shared_ptr<Video>> related_;
  double bodyHeight_ = 0;
  zarn::RequestScope requests_;
};
