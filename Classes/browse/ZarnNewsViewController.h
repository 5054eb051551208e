#pragma once
// The news list: the built-in sample articles (Resources/NewsArticles.json), the first as a large
// featured row, the others as thumbnail rows; a tap opens the article. Each row's picture is
// downloaded when the row first shows without one, from the article's address under the
// "newsPicturesBaseUrl" setting, and kept in the article until the pictures are flushed (every
// appearance, a memory warning, or the 51st kept picture). A picture that arrives after its cell
// went to another row goes into the cell now showing its row, if any. Nothing in the application
// opens this screen.

#include <memory>
#include <vector>

#include "Classes/browse/NewsTableViewController.h"
#include "platform/foundation/Value.h"

class NewsDataItem;

class ZarnNewsViewController : public NewsTableViewController {
public:
  static constexpr double kFeaturedRowHeight = 186.0;
  static constexpr double kRowHeight = 85.0;
  // The setting whose URL the articles' picture paths are under.
  static constexpr const char* kPicturesBaseUrlSetting = "newsPicturesBaseUrl";

  explicit ZarnNewsViewController(ui::TableViewStyle style = ui::TableViewStyle::Plain);
  static std::shared_ptr<ZarnNewsViewController> create(ui::TableViewStyle style = ui::TableViewStyle::Plain) {
    return std::make_shared<ZarnNewsViewController>(style);
  }

  // The rows; the first access starts building them from the built-in collection on a global queue.
  const std::vector<std::shared_ptr<NewsDataItem>>& newsArticlesArrayActsAsOurTableViewDataSource();
  // The built-in articles by key ("article 1" ...), their picture paths made absolute.
  const ns::Value& newsArticlesDictionaryAggregate();
  static ns::Value builtInArticles();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void didReceiveMemoryWarning() override;

  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
  void clearPictures() override;

private:
  void pictureArrived(int row, const std::shared_ptr<NewsDataItem>& item, std::shared_ptr<ui::Image> picture);

  std::optional<std::vector<std::shared_ptr<NewsDataItem>>> articles_;
  std::optional<ns::Value> aggregate_;
};
