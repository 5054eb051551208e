/*
 * Builds the news list from the bundled articles JSON and downloads each row's picture on demand.
 * The first access to the row vector installs an empty vector and reads the collection on a
 * high-priority global queue. Back on the main queue it fills the rows, stores the dictionary
 * aggregate and reloads section 0 if the view is loaded. Each cell carries its row as a tag, so a
 * picture that arrives later goes into whichever visible cell now shows that row; it is then kept
 * in the article and counted. clearPictures drops every kept picture.
 */
#include "Classes/browse/ZarnNewsViewController.h"

#include "Classes/browse/NewsCells.h"
#include "Classes/browse/NewsDataItem.h"
#include "Classes/browse/ZarnNewsDetailViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

ZarnNewsViewController::ZarnNewsViewController(ui::TableViewStyle style) : NewsTableViewController(style) {}

// Returns an empty object, with a warning, when the resource is missing, unreadable or not a JSON
// object; an absent file reads as the empty text.
ns::Value ZarnNewsViewController::builtInArticles() {
  const auto path = ns::Bundle::pathForResource("NewsArticles", "json");
  const auto text = path ? ns::readFile(*path) : std::nullopt;
  ns::JSONResult read = ns::readJSON(text.value_or(""));
  if (!read.value.is_object()) {
    ns::log(ns::LogLevel::Warning, "***ZarnNewsViewController: the built-in articles cannot be read");
    return ns::Value::object();
  }
  // Each article's "artist_image_url" gets the setting's value put in front as plain text, with no
  // separator added: base "B/" and path "p.jpg" give "B/p.jpg". Articles without the key stay as
  // they are.
  const std::string base = ns::Settings::string(kPicturesBaseUrlSetting);
  for (auto& [key, article] : read.value.items()) {
    if (auto path = ns::stringForKey(article, "artist_image_url")) article["artist_image_url"] = base + *path;
  }
  return std::move(read.value);
}

const ns::Value& ZarnNewsViewController::newsArticlesDictionaryAggregate() {
  // The first call reads the bundle on the calling thread; the background build in the row
  // accessor later replaces the result with its own copy.
  if (!aggregate_) aggregate_ = builtInArticles();
  return *aggregate_;
}

const std::vector<std::shared_ptr<NewsDataItem>>& ZarnNewsViewController::newsArticlesArrayActsAsOurTableViewDataSource() {
  // The empty vector is installed before the background read, so every later call, including the
  // row count while loading, returns it instead of starting another read; until the main-queue
  // block runs the table has zero rows.
  if (articles_) return *articles_;
  articles_.emplace();
  if (const auto spinner = newsArticleLoadingActivityIndicator()) spinner->startAnimating();
  // Only a weak reference crosses the queues, so a controller released before the read finishes is
  // skipped.
  const auto weak = std::weak_ptr<ui::ViewController>(shared_from_this());
  ns::dispatchGlobal(
      [weak] {
        auto collection = builtInArticles();
        ns::dispatchMain([weak, collection = std::move(collection)] {
          const auto self = std::static_pointer_cast<ZarnNewsViewController>(weak.lock());
          if (!self) return;
          self->hideUnavailablePicture();
          self->aggregate_ = collection;
          // Rows are appended in the collection's key iteration order, and whichever comes first
          // becomes the featured row 0.
          for (const auto& [key, article] : collection.items()) {
            self->articles_->push_back(NewsDataItem::initWithDictionary(article));
          }
          // When the view is not loaded yet, reloading is skipped; the table asks for its rows
          // once it loads.
          if (self->isViewLoaded()) self->tableView()->reloadSections({0}, ui::TableViewRowAnimation::Automatic);
        });
      },
      ns::QueuePriority::High);
  return *articles_;
}

void ZarnNewsViewController::viewDidLoad() { NewsTableViewController::viewDidLoad(); }

void ZarnNewsViewController::viewWillAppear(bool animated) {
  NewsTableViewController::viewWillAppear(animated);
  flushNewsArticleImagesFromMemory();
}

void ZarnNewsViewController::didReceiveMemoryWarning() {
  NewsTableViewController::didReceiveMemoryWarning();
  flushNewsArticleImagesFromMemory();
}

void ZarnNewsViewController::clearPictures() {
  // Before the first row access there are no articles and nothing to clear.
  if (!articles_) return;
  for (const auto& article : *articles_) article->artist_image.reset();
}

int ZarnNewsViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(newsArticlesArrayActsAsOurTableViewDataSource().size());
}

std::optional<double> ZarnNewsViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                               const ui::IndexPath& path) {
  // The heights match the cell kinds chosen in the cell method, where row 0 is always the featured
  // cell.
  return path.row == 0 ? kFeaturedRowHeight : kRowHeight;
}

std::shared_ptr<ui::TableViewCell> ZarnNewsViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
  const auto& articles = newsArticlesArrayActsAsOurTableViewDataSource();
  // at() throws for a row beyond the vector rather than reading past it.
  const auto& article = articles.at(static_cast<std::size_t>(path.row));
  std::shared_ptr<ui::TableViewCell> cell;
  std::shared_ptr<ui::ImageView> picture;
  if (path.row == 0) {
    auto featured = std::dynamic_pointer_cast<NewsFeaturedCell>(
        table.dequeueReusableCellWithIdentifier(NewsFeaturedCell::kReuseIdentifier));
    if (!featured) featured = std::make_shared<NewsFeaturedCell>();
    featured->articleTopLabel->setText("FEATURED");
    featured->articleTitleBottomLabel->setText(article->title);
    picture = featured->artistImageView;
    cell = featured;
  } else {
    auto plain = std::dynamic_pointer_cast<NewsNonFeaturedCell>(
        table.dequeueReusableCellWithIdentifier(NewsNonFeaturedCell::kReuseIdentifier));
    if (!plain) plain = std::make_shared<NewsNonFeaturedCell>();
    plain->newsTitleTextView->setText(article->title);
    picture = plain->artistImageView;
    cell = plain;
  }
  // The tag records the row this cell shows now; pictureArrived matches on it, so a reused cell no
  // longer receives the picture downloaded for its earlier row.
  cell->setTag(path.row);
  // Clearing the image first keeps a reused cell from showing the previous row's picture while
  // this row's picture is missing.
  picture->setImage(nullptr);
  if (article->artist_image) {
    showPicture(picture, article->artist_image);
  } else {
    picture->setHidden(true);
    if (article->artist_image_url) {
      const int row = path.row;
      // The callback holds the article weakly, so a picture for an article that was dropped
      // meanwhile is discarded.
      const auto weak = std::weak_ptr<NewsDataItem>(article);
      startPictureDownload(*article->artist_image_url, [this, row, weak](std::shared_ptr<ui::Image> image) {
        if (const auto item = weak.lock()) pictureArrived(row, item, std::move(image));
      });
    }
  }
  return cell;
}

void ZarnNewsViewController::pictureArrived(int row, const std::shared_ptr<NewsDataItem>& item,
                                            std::shared_ptr<ui::Image> picture) {
  // A failed download leaves the article without a picture, so the next time the row shows,
  // another download starts.
  if (!picture) return;
  for (const auto& cell : tableView()->visibleCells()) {
    if (cell->tag() != row) continue;
    if (const auto featured = std::dynamic_pointer_cast<NewsFeaturedCell>(cell)) showPicture(featured->artistImageView, picture);
    if (const auto plain = std::dynamic_pointer_cast<NewsNonFeaturedCell>(cell)) showPicture(plain->artistImageView, picture);
  }
  // Once stored, the picture is shown directly on later cell requests without a download; the
  // kept-picture count rises by one per arrival.
  item->artist_image = std::move(picture);
  setNumberOfNewsArticleImagesActiveInMemory(numberOfNewsArticleImagesActiveInMemory() + 1);
}

void ZarnNewsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  const auto& articles = newsArticlesArrayActsAsOurTableViewDataSource();
  const auto row = static_cast<std::size_t>(path.row);
  // Taps on rows that are not loaded yet, or when no navigation controller holds this screen, do
  // nothing.
  if (row >= articles.size() || !navigationController()) return;
  navigationController()->pushViewController(
      ZarnNewsDetailViewController::create("ZarnNewsDetailViewController", articles[row]), true);
}
