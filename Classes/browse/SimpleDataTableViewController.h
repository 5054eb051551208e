#pragma once
// A single-choice table for a picker: one row per choice, in order, with the text the caller's
// block gives ("IMPLEMENT!" without one). A tap on a choice other than the last one made here
// keeps it and hands it to the selection block; a tap on the same choice does nothing. The table
// neither dismisses nor deselects itself: the caller's block does what follows. Choices are
// compared by identity; a null choice is a row of its own (a picker's "all" row), distinct from
// no choice made yet.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TableViewController.h"

class SimpleDataTableViewController : public ui::TableViewController {
public:
  using Choice = std::shared_ptr<const void>;
  using DataSelectedBlock = std::function<void(const Choice&)>;
  using DisplayTextBlock = std::function<std::string(const Choice&)>;

  SimpleDataTableViewController() : ui::TableViewController(ui::TableViewStyle::Plain) {}
  static std::shared_ptr<SimpleDataTableViewController> create() {
    return std::make_shared<SimpleDataTableViewController>();
  }

  const std::vector<Choice>& data() const { return data_; }
  void setData(std::vector<Choice> data) { data_ = std::move(data); }
  // The last choice made in this table; none at first.
  const std::optional<Choice>& selectedData() const { return selectedData_; }
  void setDataSelectedBlock(DataSelectedBlock block) { dataSelectedBlock_ = std::move(block); }
  void setDisplayTextForDataItemBlock(DisplayTextBlock block) { displayText_ = std::move(block); }

  void viewDidLoad() override;
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;
  int numberOfSectionsInTableView(ui::TableView& table) override { return 1; }
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override { return 0; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  std::vector<Choice> data_;
  std::optional<Choice> selectedData_;
  DataSelectedBlock dataSelectedBlock_;
  DisplayTextBlock displayText_;
};
