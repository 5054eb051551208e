#pragma once
// The strip the player's controls place above their bottom bar for a playlist (one slot per video:
// thumbnail, title, artist) or a multi-camera video (one slot per rendition: live thumbnail, name).
// The item playing is marked; the strip scrolls sideways and collapses to its tab or expands again
// when the tab is tapped. Tapping another slot asks the delegate to play that item. Rendition
// thumbnails are reloaded, afresh from the network, at the interval the renditions announce.
//
// Collapsed or expanded is one process-wide flag: a new strip opens the way the last one was left
// (reset between tests with the other singletons). Main thread only.

#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class Rendition;
class Video;

class StreamPickerScrollViewDelegate {
public:
  virtual ~StreamPickerScrollViewDelegate() = default;
  // The item at `index` of the strip was picked (never the one playing).
  virtual void playStreamAtIndex(int index) = 0;
};

class StreamPickerScrollView : public ui::View, public ui::ScrollViewDelegate {
public:
  using Videos = std::vector<std::shared_ptr<Video>>;
  using Renditions = std::vector<std::shared_ptr<Rendition>>;

  static constexpr double kSlotWidth = 138;
  static constexpr double kFirstSlotX = 3;
  static constexpr double kTabWidth = 130;
  static constexpr double kTabHeight = 32;
  static constexpr double kRenditionTopInset = 12;

  // `frame` is the expanded strip's area; `index` the item playing.
  static std::shared_ptr<StreamPickerScrollView> create(ui::Rect frame, Videos videos, int index);
  StreamPickerScrollView(ui::Rect frame, Videos videos, int index);
  ~StreamPickerScrollView() override;

  static bool isControlCollapsed();

  void setDelegate(std::weak_ptr<StreamPickerScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Collapses or expands the strip (animated over 0.4 s).
  void toggleView();
  // Loads the thumbnails of the slots in view.
  void refreshThumbnails() { renderViewableIndex(); }
  // Stops the thumbnail refresh.
  void killTimer();

  const Videos& videos() const { return videos_; }
  const Renditions& renditions() const { return renditions_; }
  bool isMultipleAngleStream() const { return renditions_.size() > 1; }
  int streamsCount() const { return int(isMultipleAngleStream() ? renditions_.size() : videos_.size()); }
  int currentVideoIndex() const { return currentVideoIndex_; }
  int refreshInterval() const { return refreshInterval_; }
  bool isRefreshing() const { return timer_.isValid(); }
  ui::Rect originalFrame() const { return originalFrame_; }
  std::shared_ptr<ui::ScrollView> mainScrollView() const { return mainScrollView_; }
  const std::vector<std::shared_ptr<ui::Button>>& videoSlots() const { return videoSlots_; }
  std::shared_ptr<ui::Button> tabButton() const { return tab_; }
  std::shared_ptr<ui::ImageView> collapseImage() const { return collapseImage_; }
  std::shared_ptr<ui::ImageView> expandImage() const { return expandImage_; }
  std::shared_ptr<ui::View> body() const { return body_; }

  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

private:
  void build();
  void addSlot(std::size_t index, double x);
  ui::Rect frameForState(bool collapsed) const;
  void showTabIconForState();
  void renderViewableIndex();
  void videoClicked(const ui::Button& button);

  Videos videos_;
  Renditions renditions_;
  int currentVideoIndex_;
  std::weak_ptr<StreamPickerScrollViewDelegate> delegate_;
  std::shared_ptr<ui::ScrollView> mainScrollView_;
  std::shared_ptr<ui::View> body_;
  std::shared_ptr<ui::Button> tab_;
  std::shared_ptr<ui::ImageView> collapseImage_;
  std::shared_ptr<ui::ImageView> expandImage_;
  std::vector<std::shared_ptr<ui::Button>> videoSlots_;
  int refreshInterval_ = 0;
  ns::TimerHandle timer_;
  ui::Rect originalFrame_;
};
