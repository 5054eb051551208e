/*
 * Shows the preset places of the session's country as a table and passes the chosen one to the
 * delegate. viewDidLoad empties all three lists and fills cityList_ through readLocations; the
 * table's row count and cells read cityList_ alone. Selecting a row calls the delegate first, then
 * logs the choice, then dismisses.
 */
#include "Classes/browse/LocationListViewController.h"

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/browse/LocationPresets.h"
#include "Classes/session/ZMSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

void LocationListViewController::readLocations() {
  cityList_ = zarn::readBundleLocations(ZMSession::sharedInstance().countryCode());
}

void LocationListViewController::viewDidLoad() {
  ui::TableViewController::viewDidLoad();
  // Clearing first means a reloaded view starts from the file again, never from places left by an
  // earlier load.
  cityList_.clear();
  countryList_.clear();
  stateList_.clear();
  readLocations();
}

void LocationListViewController::viewWillAppear(bool animated) {
  ui::TableViewController::viewWillAppear(animated);
  AnalyticsManager::defaultManager().logOpen("musicMaps_locations");
  tableView()->reloadData();
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

int LocationListViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(cityList_.size());
}

std::shared_ptr<ui::TableViewCell> LocationListViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
  // A reused cell keeps its style, accessory and background; only font, text and image are set on
  // every call.
  auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCellIdentifier);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setBackgroundColor(ui::Color::whiteColor());
  }
  cell->textLabel()->setFont(ui::Font::boldSystemFontOfSize(16));
  // at() throws for a row past the list's end.
  cell->textLabel()->setText(cityList_.at(path.row)->name());
  // The first row stands for the user's own position, whatever its number in the file.
  cell->imageView()->setImage(path.row == 0 ? ui::Image::imageNamed("location.png") : nullptr);
  return cell;
}

void LocationListViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // Rows outside the list are ignored, so no delegate call and no dismissal.
  if (path.row < 0 || static_cast<std::size_t>(path.row) >= cityList_.size()) return;
  const auto location = cityList_[path.row];
  // Keeps the controller alive while the delegate runs, in case the delegate drops its last
  // reference during the call.
  auto keep = shared_from_this();
  if (auto delegate = delegate_.lock()) delegate->locationListControllerDidChooseLocation(*this, location);
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logMusicMapCitySelect();
  analytics.logMusicMapCityName(location->name());
  dismissViewControllerAnimated(false);
}
