#pragma once
// The strip above the first row of a table that offers a reload when the list is pulled down.
// Its owner gives it the frame (0, -H, 320, H) so that its bottom edge touches the first row;
// every element is placed from that bottom edge.
//
// Status: 0 release to reload, 1 pull down to reload (a new header), 2 loading. While loading the
// header keeps itself in view through the table's top inset until the owner finishes the reload.
//
// The three sound slots stay empty: no sound files are supplied, and an empty slot plays nothing.

#include <memory>
#include <optional>

#include "platform/foundation/TimeTypes.h"
#include "platform/media/SystemSound.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace zarn {

class UIPullToReloadHeaderViewDelegate {
public:
  virtual ~UIPullToReloadHeaderViewDelegate() = default;
  // The top content inset the table gets back when a reload ends.
  virtual double topInsetAfterReload() = 0;
};

class UIPullToReloadHeaderView : public ui::View {
public:
  static constexpr int kStatusReleaseToReload = 0;
  static constexpr int kStatusPullToReload = 1;
  static constexpr int kStatusLoading = 2;
  static constexpr double kLoadingTopInset = 60;

  explicit UIPullToReloadHeaderView(ui::Rect frame);
  static std::shared_ptr<UIPullToReloadHeaderView> create(ui::Rect frame) {
    return std::make_shared<UIPullToReloadHeaderView>(frame);
  }
  ~UIPullToReloadHeaderView() override;

  int status() const { return status_; }
  // The same status again changes nothing; an unknown value is only stored.
  void setStatus(int status, bool animated);
  void startReloading(ui::ScrollView& scrollView, bool animated);
  void finishReloading(ui::ScrollView& scrollView, bool animated);

  std::optional<ns::WallTime> lastUpdatedDate() const { return lastUpdatedDate_; }
  void setLastUpdatedDate(std::optional<ns::WallTime> date);

  std::weak_ptr<UIPullToReloadHeaderViewDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<UIPullToReloadHeaderViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Turns the arrow half a turn (flip) or back upright, unless it is already there.
  void flipImage(bool flip, bool animated);
  // Swaps the arrow for the turning indicator (on) or back.
  void setActivityView(bool on);
  // A sound from "PullToReload.bundle/<name>.caf" in the main bundle; 0 when there is none.
  static media::SystemSoundID createSound(std::string_view name);

  std::shared_ptr<ui::Label> statusLabel() const { return statusLabel_; }
  std::shared_ptr<ui::Label> lastUpdatedLabel() const { return lastUpdatedLabel_; }
  std::shared_ptr<ui::ImageView> arrowImage() const { return arrowImage_; }
  std::shared_ptr<ui::ActivityIndicatorView> activityView() const { return activityView_; }
  media::SystemSoundID popSound() const { return popSound_; }
  media::SystemSoundID pull1Sound() const { return pull1Sound_; }
  media::SystemSoundID pull2Sound() const { return pull2Sound_; }

  void drawRect(const ui::Rect& rect) override;

private:
  std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, const ui::Font& font);
  void setTopInset(ui::ScrollView& scrollView, double top, bool animated, double duration);

  std::optional<ns::WallTime> lastUpdatedDate_;
  int status_ = kStatusPullToReload;
  std::shared_ptr<ui::Label> lastUpdatedLabel_;
  std::shared_ptr<ui::Label> statusLabel_;
  std::shared_ptr<ui::ImageView> arrowImage_;
  std::shared_ptr<ui::ActivityIndicatorView> activityView_;
  media::SystemSoundID popSound_ = 0;
  media::SystemSoundID pull1Sound_ = 0;
  media::SystemSoundID pull2Sound_ = 0;
  std::weak_ptr<UIPullToReloadHeaderViewDelegate> delegate_;
};

}  // namespace zarn
