#pragma once
// The "show more" row of the paged lists: a centred bold title on a clear background, white while
// lit and light grey otherwise, and a small white spinner at the row's left while it is selected
// (its page is loading).

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

class GetMoreCell2 : public ui::TableViewCell {
public:
  static constexpr const char* kReuseIdentifier = "GetMoreCell";
  static constexpr int kSpinnerTag = 100;
  static constexpr ui::Point kSpinnerCenter{30, 32.5};

  explicit GetMoreCell2(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                        std::string reuseIdentifier = kReuseIdentifier);
  static std::shared_ptr<GetMoreCell2> create() { return std::make_shared<GetMoreCell2>(); }

  void setHighlighted(bool highlighted, bool animated) override;
  void setSelected(bool selected, bool animated) override;
};
