/*
 * Shows an action sheet whose title is padded with line feeds to make room for a grid of sender
 * icons with captions. The grid is built lazily on first layout and repositioned on every layout,
 * with 5 columns in landscape and 3 in portrait. A tap dismisses the sheet and passes the tapped
 * button's activity to the installed block.
 */
#include "Classes/sharing/ZMSocialActivityActionSheet.h"

#include <cmath>

#include "Classes/sharing/ShareActivities.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace {

bool interfaceIsLandscape() { return ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation()); }

// The title's line feeds leave room for the grid above the cancel button: one row of icons in
// landscape, two in portrait.
std::string roomForGrid() { return std::string(interfaceIsLandscape() ? 7 : 10, '\n'); }

}  // namespace

// The title's padding is fixed from the orientation at construction; layoutSubviews updates it if
// the interface turns.
ZMSocialActivityActionSheet::ZMSocialActivityActionSheet(std::vector<std::string> activities,
                                                         std::weak_ptr<ui::ActionSheetDelegate> delegate,
                                                         const std::string& cancelButtonTitle)
    : ui::ActionSheet(roomForGrid(), std::move(delegate), cancelButtonTitle), activities_(std::move(activities)) {
  setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
}

// Each button's tag is kIconTagBase plus its index, which is how a tap is mapped back to its
// activity. Each caption is measured to at most 25 points wider than the icon and 20 points tall.
void ZMSocialActivityActionSheet::buildGrid() {
  holderView_ = std::make_shared<ui::View>(ui::Rect());
  socialButtons_.clear();
  labels_.clear();
  for (std::size_t i = 0; i < activities_.size(); ++i) {
    const std::string& activity = activities_[i];
    auto button = ui::Button::create(ui::Rect(0, 0, kIconSize, kIconSize));
    button->setImage(zarn::imageForActivity(activity));
    button->setTag(kIconTagBase + static_cast<int>(i));
    button->setAccessibilityLabel(zarn::titleForActivity(activity));
    button->layer().cornerRadius = 4.0;
    button->setClipsToBounds(true);
    button->addTarget(
        this, [this](ui::Control& sender) { onButtonTapped(static_cast<ui::Button&>(sender)); },
        ui::ControlEventTouchUpInside);
    socialButtons_.push_back(button);
    holderView_->addSubview(button);

    auto label = ui::Label::create();
    label->setBackgroundColor(ui::Color::clearColor());
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font::boldSystemFontOfSize(12));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(1);
    label->setText(zarn::titleForActivity(activity));
    const ui::Size size = ui::sizeWithFont(label->text(), label->font(), ui::Size{button->bounds().width() + 25, 20});
    label->setFrame(ui::Rect(0, 0, size.width, size.height));
    holderView_->addSubview(label);
    labels_.push_back(label);
  }
  addSubview(holderView_);
}

void ZMSocialActivityActionSheet::layoutSubviews() {
  // A sheet shown while the interface turns takes the room of the new grid.
  if (const std::string room = roomForGrid(); title_ != room) {
    title_ = room;
    titleDidChange();
  }
  ui::ActionSheet::layoutSubviews();
  // The grid is built only once, after the base class has laid out the sheet.
  if (!holderView_) buildGrid();
  const int columns = interfaceIsLandscape() ? 5 : 3;
  const int count = static_cast<int>(activities_.size());
  // Rows are the count rounded up. For example, 7 activities give 3 rows in portrait (3 columns)
  // and 2 in landscape (5 columns).
  const int rows = (count + columns - 1) / columns;
  holderView_->setFrame(ui::Rect(0, 0, bounds().width(), rows * kRowHeight));
  const double holderWidth = holderView_->bounds().width();
  for (int i = 0; i < count; ++i) {
    const int row = i / columns;
    const int column = i % columns;
    const double rowTop = row * kRowHeight + kFirstRowTop;
    const auto& button = socialButtons_[i];
    const auto& label = labels_[i];
    // Columns split the width evenly. With a 320-point width in portrait, centres fall at 80, 160
    // and 240.
    const double centerX = holderWidth / (columns + 1) * (column + 1);
    button->setCenter(ui::Point{centerX, rowTop + button->frame().height() / 2});
    label->setCenter(ui::Point{centerX, rowTop + button->bounds().height() + label->bounds().height() / 2});
  }
}

void ZMSocialActivityActionSheet::onButtonTapped(ui::Button& button) {
  // Once shown, only the list of visible sheets holds this sheet, and closing it leaves that list.
  const auto keep = weak_from_this().lock();
  dismissWithClickedButtonIndex(0, true);
  const int index = button.tag() - kIconTagBase;
  // The sheet is dismissed even when the index is out of range or no block is installed.
  if (index < 0 || index >= static_cast<int>(activities_.size()) || !activityButtonTapped_) return;
  // The block is copied so it survives being replaced while it runs.
  const auto block = activityButtonTapped_;
  block(activities_[index]);
}
