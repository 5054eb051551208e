/*
 * Fills the tour table from the dates given to the constructor. It has one section with one row
 * per date, and each row is a reused or new TourEventCell given this controller and its date.
 * viewDidLoad styles the table and replaces the navigation title with a bold white label.
 * viewWillAppear logs the open event before the base class runs.
 */
#include "Classes/browse/TourViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/browse/TourEventCell.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

TourViewController::TourViewController(std::vector<std::shared_ptr<TourEvent>> events) : events_(std::move(events)) {}

void TourViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  const auto table = tableView();
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  table->setSeparatorColor(ui::Color::rgb(0.173, 0.173, 0.173));
  table->setBackgroundColor(ui::Color::blackColor());
  auto titleLabel = ui::Label::create({0, 0, 200, 30});
  titleLabel->setFont(ui::Font::boldSystemFontOfSize(16));
  titleLabel->setBackgroundColor(ui::Color::clearColor());
  titleLabel->setTextColor(ui::Color::whiteColor());
  titleLabel->setTextAlignment(ui::TextAlignment::Center);
  // The label copies the title as it is when the view loads.
  titleLabel->setText(title());
  navigationItem()->setTitleView(titleLabel);
}

void TourViewController::viewWillAppear(bool animated) {
  AnalyticsManager::defaultManager().logOpen("tour");
  ui::TableViewController::viewWillAppear(animated);
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

int TourViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(events_.size()); }

std::shared_ptr<ui::TableViewCell> TourViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<TourEventCell>(table.dequeueReusableCellWithIdentifier("TourEventCell"));
  if (!cell) cell = TourEventCell::create("TourEventCell");
  // Every cell, reused or new, is handed the controller before its date is set.
  cell->setController(shared_from_this());
  // The bounds check guards the index: a row beyond the list gets no event set here.
  if (path.row >= 0 && static_cast<std::size_t>(path.row) < events_.size()) cell->setEvent(events_[path.row]);
  return cell;
}
