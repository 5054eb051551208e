#pragma once
// The show-more row at the end of a list: two centred count labels ("12 more", "20 of 32") and an
// indicator the screen turns while the next page loads. Selecting the row shows a spinner of its
// own at once, before the screen has started the load.

#include <memory>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace zarn {

class GetMoreCell : public ui::TableViewCell {
public:
  static constexpr int kSelectionSpinnerTag = 100;

  explicit GetMoreCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                       std::string reuseIdentifier = {});
  static std::shared_ptr<GetMoreCell> create(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                             std::string reuseIdentifier = {}) {
    return std::make_shared<GetMoreCell>(style, std::move(reuseIdentifier));
  }

  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator() const { return activityIndicator_; }
  std::shared_ptr<ui::Label> countLabel() const { return countLabel_; }
  std::shared_ptr<ui::Label> countDetailLabel() const { return countDetailLabel_; }

  void layoutSubviews() override;
  void setHighlighted(bool highlighted, bool animated) override;
  void setSelected(bool selected, bool animated) override;

private:
  void showLabelsLit(bool lit);

  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
  std::shared_ptr<ui::Label> countLabel_;
  std::shared_ptr<ui::Label> countDetailLabel_;
};

}  // namespace zarn
