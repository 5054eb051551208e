/*
 * Builds the callout's subviews once, then moves between its loading, too-few and filled states by
 * hiding and showing them. build runs inside create, after make_shared, because it calls
 * shared_from_this to make the callout the table's data source and delegate, and that needs an
 * owning shared_ptr. showLoading empties the rows and starts the spinner. loadNewData stops it and
 * swaps the rows by deleting and reinserting section 0. hitTest and touchesBegan keep touches on a
 * filled body for the callout and pass them to the controller's detailButtonClicked through a weak
 * pointer.
 */
#include "Classes/browse/MapInfoCallout.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/browse/GeoVideoCell.h"
#include "Classes/browse/MusicMapViewController.h"
#include "Classes/model/Video.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"

MapInfoCallout::MapInfoCallout(ui::Rect frame, std::weak_ptr<MusicMapViewController> controller)
    : ui::View(frame), controller_(std::move(controller)) {}

std::shared_ptr<MapInfoCallout> MapInfoCallout::create(ui::Rect frame,
                                                       std::weak_ptr<MusicMapViewController> controller) {
  auto callout = std::make_shared<MapInfoCallout>(frame, std::move(controller));
  callout->build();
  return callout;
}

void MapInfoCallout::build() {
  setBackgroundColor(ui::Color::clearColor());
  setUserInteractionEnabled(true);

  background_ = ui::ImageView::create(kFrame);
  background_->setImage(ui::Image::imageNamed("map_callout.png"));
  addSubview(background_);

  mapInfoViewLabel_ = ui::Label::create({15, 5, 320, 20});
  mapInfoViewLabel_->setFont(ui::Font::boldSystemFontOfSize(12));
  mapInfoViewLabel_->setTextColor(ui::Color::whiteColor());
  mapInfoViewLabel_->setBackgroundColor(ui::Color::clearColor());
  mapInfoViewLabel_->setText(ns::localizedString("music_map_popular_here"));
  mapInfoViewLabel_->setShadowColor(ui::Color::blackColor());
  mapInfoViewLabel_->setShadowOffset({0, -1});
  addSubview(mapInfoViewLabel_);

  // A single plain section whose row count is entities_.size(), at kRowHeight each.
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(15, 27, 250, 102), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::clearColor());
  tableView_->setSeparatorColor(ui::Color::clearColor());
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  tableView_->setRowHeight(kRowHeight);
  const auto self = std::static_pointer_cast<MapInfoCallout>(shared_from_this());
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  addSubview(tableView_);

  // Shown with the filled list; it answers no action of its own.
  disclosureButton_ = ui::Button::buttonWithType(ui::ButtonType::DetailDisclosure);
  disclosureButton_->setFrame({0, 0, 22, 22});
  disclosureButton_->setCenter({250, 18});
  disclosureButton_->setHidden(true);
  addSubview(disclosureButton_);

  loadingView_ = ui::View::create(bounds());
  loadingView_->setBackgroundColor(ui::Color::clearColor());
  loadingIndicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White);
  loadingIndicator_->setCenter({loadingView_->bounds().width() / 2 - 3, 75});
  loadingView_->addSubview(loadingIndicator_);

  notEnoughDataLabel_ = ui::Label::create({5, 5, 220, 50});
  notEnoughDataLabel_->setCenter(loadingView_->center());
  notEnoughDataLabel_->setTextAlignment(ui::TextAlignment::Center);
  notEnoughDataLabel_->setText(ns::localizedString("music_map_no_data"));
  notEnoughDataLabel_->setTextColor(ui::Color::whiteColor());
  notEnoughDataLabel_->setFont(ui::Font::boldSystemFontOfSize(13));
  notEnoughDataLabel_->setNumberOfLines(4);
  notEnoughDataLabel_->setShadowColor(ui::Color::blackColor());
  notEnoughDataLabel_->setShadowOffset({0, -1});
  notEnoughDataLabel_->setBackgroundColor(ui::Color::clearColor());
  notEnoughDataLabel_->setHidden(true);
  addSubview(notEnoughDataLabel_);

  // Added last so the loading view lies above the label, table and button while it shows.
  addSubview(loadingView_);
}

void MapInfoCallout::showLoading() {
  entities_.clear();
  tableView_->reloadData();
  // Only the controller's trendArrived and trendFailed turn the network indicator off again;
  // loadNewData leaves it alone.
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(true);
  tableView_->setHidden(true);
  notEnoughDataLabel_->setHidden(true);
  disclosureButton_->setHidden(true);
  loadingView_->setHidden(false);
  loadingIndicator_->startAnimating();
}

void MapInfoCallout::loadNewData(const std::vector<std::shared_ptr<Video>>& videos) {
  loadingView_->setHidden(true);
  loadingIndicator_->stopAnimating();
  // Two videos give tooFew: the table and button hide and the no-data label shows, yet all videos
  // are still stored in entities_ below.
  const bool tooFew = videos.size() < kFewestShown;
  tableView_->setHidden(tooFew);
  disclosureButton_->setHidden(tooFew);
  notEnoughDataLabel_->setHidden(!tooFew);
  // The delete and insert sit in one update block, and entities_ changes between them, so the
  // section's new row count matches the new list when the block ends.
  tableView_->beginUpdates();
  entities_.clear();
  tableView_->deleteSections({0}, ui::TableViewRowAnimation::Fade);
  entities_ = videos;
  tableView_->insertSections({0}, ui::TableViewRowAnimation::Fade);
  tableView_->endUpdates();
  AnalyticsManager::defaultManager().logEvent("musicMaps_pin_annotation_loaded");
}

// For the 271 by 158 frame, a point at y 150 lies past 158 - 15 = 143 and opens nothing. The edges
// themselves are excluded too, because each comparison is strict.
bool MapInfoCallout::opensListAt(ui::Point point) const {
  return isFilled() && point.x > 0 && point.x < bounds().width() && point.y > 0 &&
         point.y < bounds().height() - kPointerHeight;
}

std::shared_ptr<ui::View> MapInfoCallout::hitTest(ui::Point point) {
  auto hit = ui::View::hitTest(point);
  // A point that already hits some subview, such as a row, is claimed by the callout itself, so
  // the row is never selected. Points outside every view stay unclaimed.
  if (hit && opensListAt(point)) return shared_from_this();
  return hit;
}

void MapInfoCallout::touchesBegan(const ui::Touch& touch) {
  // The point is taken in the callout's own coordinates so that it matches opensListAt's bounds
  // test.
  if (!opensListAt(touch.locationInView(this))) {
    ui::View::touchesBegan(touch);
    return;
  }
  // If the controller has already gone, the touch does nothing.
  if (auto controller = controller_.lock()) controller->detailButtonClicked();
}

int MapInfoCallout::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(entities_.size()); }

std::shared_ptr<ui::TableViewCell> MapInfoCallout::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& path) {
  // A null dequeue, or a cell of another class, casts to null, so a fresh GeoVideoCell is made
  // instead.
  auto cell = std::dynamic_pointer_cast<zarn::GeoVideoCell>(
      table.dequeueReusableCellWithIdentifier(zarn::GeoVideoCell::kReuseIdentifier));
  if (!cell) cell = zarn::GeoVideoCell::create();
  // Row numbers shown are one-based: row 0 is labelled 1.
  cell->setIndex(path.row + 1);
  // The range check keeps a row index from reaching past entities_.
  if (path.row >= 0 && static_cast<std::size_t>(path.row) < entities_.size()) cell->setVideo(entities_[path.row]);
  return cell;
}
