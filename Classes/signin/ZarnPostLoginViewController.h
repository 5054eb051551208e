#pragma once
// The one-time thanks screen after a first sign-up or log-in inside the sign-in flow: a title, a
// message for what the person just did, and up to three next steps, one row each: watch the TV
// channel (only where it is offered), browse videos, follow the service on Twitter. A row, or the
// small button in it, closes the flow and then opens that step; the footer button only closes the
// flow. Coming into view records in the session that it was shown, so it is never offered again.
// Main thread only.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class LabelWithLineSpacing;

class ZarnPostLoginViewController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
  // What the screen thanks the person for.
  static constexpr unsigned kAfterSignup = 0;
  static constexpr unsigned kAfterLogin = 1;
  // The views of a suggestion's cell.
  static constexpr int kRowTitleTag = 101;
  static constexpr int kRowMessageTag = 102;
  static constexpr int kRowButtonTag = 103;

  // The next steps the rows suggest.
  enum class Suggestion { TV, Videos, Twitter };

  static std::shared_ptr<ZarnPostLoginViewController> create() {
    return std::make_shared<ZarnPostLoginViewController>();
  }

  unsigned messageType() const { return messageType_; }
  void setMessageType(unsigned type) { messageType_ = type; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<LabelWithLineSpacing>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<LabelWithLineSpacing>& messageLabel() const { return messageLabel_; }
  const std::shared_ptr<ui::Button>& footerButton() const { return footerButton_; }
  // The suggestion a section shows; none for a section past the last.
  std::optional<Suggestion> suggestionForSection(int section) const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

  // The footer button: the flow closes, nothing opens.
  void onMaybeButtonTapped();
  // A row's small button: the flow closes, then the row's own step opens.
  void onButtonTapped(ui::Button& button);

  int numberOfSectionsInTableView(ui::TableView& table) override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
  // Closes the flow, then opens the suggestion's step.
  void closeFlowAndOpen(std::optional<Suggestion> suggestion);
  std::shared_ptr<ui::View> makeHeader(ui::Float width);
  std::shared_ptr<ui::View> makeFooter(ui::Float width);

  unsigned messageType_ = kAfterSignup;
  // Whether the channel was offered when the view loaded: three sections, else two.
  bool withTV_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<LabelWithLineSpacing> titleLabel_;
  std::shared_ptr<LabelWithLineSpacing> messageLabel_;
  std::shared_ptr<ui::Button> footerButton_;
};
