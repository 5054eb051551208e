#pragma once
// The shows screen (menu entry 3): the produced shows of the web site's feed, one picture each
// (179 pt rows, the picture is the whole row). The feed is one list, not paged; a pull reloads it.
// A tapped show opens its episodes.

#include <memory>
#include <optional>
#include <string>

#include "Classes/browse/ZarnBaseListViewController.h"

class Original;

class OriginalsViewController : public ZarnBaseListViewController {
public:
  static constexpr double kShowRowHeight = 179;
  static constexpr ui::Size kShowImageSize{320, 179};
  static constexpr int kShowImageTag = 1790;
  static constexpr const char* kDetailsNoun = "OriginalDetails";

  OriginalsViewController();
  static std::shared_ptr<OriginalsViewController> create() { return std::make_shared<OriginalsViewController>(); }

  // The picture of a show's row: its thumbnail asked for 640 points wide on a double-density
  // screen and 320 otherwise. The trailing "?" belongs to the form the image service expects.
  static std::optional<std::string> thumbnailURL(const Original& show, double screenScale);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
  Item createItemFromApiData(const ns::Value& record) override;
  std::shared_ptr<ui::TableViewCell> cellForDataItem(const Item& item, ui::TableView& table) override;
  void dataItemSelected(const Item& item) override;
};
