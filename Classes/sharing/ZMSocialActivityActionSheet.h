#pragma once
// The icon sheet of the phone: an action sheet whose title is a run of line feeds that leaves room
// for a grid of service icons above its cancel button. Each icon carries its title under it; a tap
// closes the sheet (as button 0, without telling the delegate of a click) and hands the chosen
// activity type to the installed block. Three columns in portrait, five in landscape; rows are
// 85 points apart, the first one 30 points from the top.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/AlertView.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class ZMSocialActivityActionSheet : public ui::ActionSheet {
public:
  using ActivityBlock = std::function<void(const std::string& activityType)>;

  static constexpr double kIconSize = 58;
  static constexpr double kRowHeight = 85;
  static constexpr double kFirstRowTop = 30;
  static constexpr int kIconTagBase = 100;

  ZMSocialActivityActionSheet(std::vector<std::string> activities, std::weak_ptr<ui::ActionSheetDelegate> delegate,
                              const std::string& cancelButtonTitle);
  static std::shared_ptr<ZMSocialActivityActionSheet> create(std::vector<std::string> activities,
                                                             std::weak_ptr<ui::ActionSheetDelegate> delegate,
                                                             const std::string& cancelButtonTitle) {
    return std::make_shared<ZMSocialActivityActionSheet>(std::move(activities), std::move(delegate), cancelButtonTitle);
  }

  const std::vector<std::string>& activities() const { return activities_; }
  void setActivityButtonTapped(ActivityBlock block) { activityButtonTapped_ = std::move(block); }
  std::shared_ptr<ui::View> holderView() const { return holderView_; }
  const std::vector<std::shared_ptr<ui::Button>>& socialButtons() const { return socialButtons_; }
  const std::vector<std::shared_ptr<ui::Label>>& labels() const { return labels_; }

  void onButtonTapped(ui::Button& button);
  void layoutSubviews() override;

private:
  void buildGrid();

  std::vector<std::string> activities_;
  ActivityBlock activityButtonTapped_;
  std::shared_ptr<ui::View> holderView_;
  std::vector<std::shared_ptr<ui::Button>> socialButtons_;
  std::vector<std::shared_ptr<ui::Label>> labels_;
};
