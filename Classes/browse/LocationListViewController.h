#pragma once
// The music map's preset-place picker: the places of the preset file for the user's country (the
// United States file when there is none), one row each, the first row with the location icon.
// Choosing a row tells the delegate, reports the choice and closes the picker without animation.
// The map sets the title and the Cancel button. The file is read each time the view loads.

#include <memory>
#include <string>
#include <vector>

#include "Classes/browse/Location.h"
#include "platform/ui/TableViewController.h"

class LocationListViewController;

class LocationListControllerDelegate {
public:
  virtual ~LocationListControllerDelegate() = default;
  // Sent before the picker closes.
  virtual void locationListControllerDidChooseLocation(LocationListViewController& controller,
                                                       const std::shared_ptr<Location>& location) = 0;
};

class LocationListViewController : public ui::TableViewController {
public:
  static constexpr const char* kCellIdentifier = "Cell";

  LocationListViewController() : ui::TableViewController(ui::TableViewStyle::Plain) {}
  static std::shared_ptr<LocationListViewController> create() { return std::make_shared<LocationListViewController>(); }

  std::weak_ptr<LocationListControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<LocationListControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::shared_ptr<Location>>& cityList() const { return cityList_; }
  // Kept for the country and state pickers the screen never offers: always empty.
  const std::vector<std::string>& countryList() const { return countryList_; }
  const std::vector<std::string>& stateList() const { return stateList_; }

  // Fills cityList from the preset file of the session's country.
  void readLocations();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  std::weak_ptr<LocationListControllerDelegate> delegate_;
  std::vector<std::shared_ptr<Location>> cityList_;
  std::vector<std::string> countryList_;
  std::vector<std::string> stateList_;
};
