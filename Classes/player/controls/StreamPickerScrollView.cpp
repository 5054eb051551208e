/*
 * Builds a sideways-scrolling strip of slots, each with a thumbnail button and labels, inside a
 * bordered body under a tab. The constructor fixes the mode: renditions of a single video that has
 * more than one, otherwise the video list. isMultipleAngleStream then reads the mode from the
 * rendition count. Thumbnails load lazily for the slots in view through renderViewableIndex. It
 * runs after build, on expanding, when scrolling stops, and on a repeating timer when renditions
 * announce a refresh interval. Each button's tag records whether its slot has been loaded. The
 * collapsed flag is a single process-wide value read by every strip.
 */
#include "Classes/player/controls/StreamPickerScrollView.h"

#include <algorithm>
#include <cmath>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/interface/RemoteImage.h"
#include "Classes/model/Rendition.h"
#include "Classes/model/Video.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Numbers.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Label.h"
#include "platform/vendor/imagecache/WebImageManager.h"

namespace {

constexpr double kPickerAnimationDuration = 0.4;
// Button tags: a not-loaded slot is fetched on the next pass; a loaded video slot never is again.
constexpr int kSlotNotLoaded = 0;
constexpr int kSlotLoaded = 1;
// Thumbnail button frame within its 138-point slot.
const ui::Rect kThumbnailFrame{3, 6, 132, 70};

// A function-local static, so all strips share one flag, made on first use.
ns::ProcessHook<bool>& collapsedFlag() {
  static ns::ProcessHook<bool> collapsed(false);
  return collapsed;
}

std::shared_ptr<ui::Label> slotLabel(ui::Rect frame, const ui::Font& font, const std::string& text) {
  auto label = ui::Label::create(frame);
  label->setFont(font);
  label->setTextColor(ui::Color::whiteColor());
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(text);
  return label;
}

// The rendition thumbnails' refresh: the first interval that is not 0. One that is not a number of
// seconds from 1 to a day turns the refresh off.
int announcedInterval(const StreamPickerScrollView::Renditions& renditions) {
  // Null renditions and zero intervals are skipped; only the first non-zero interval counts.
  for (const auto& r : renditions) {
    if (!r || r->thumbnailUpdateInterval() == 0) continue;
    return ns::truncatedInteger<int>(ns::boundedSeconds(r->thumbnailUpdateInterval())).value_or(0);
  }
  return 0;
}

}  // namespace

StreamPickerScrollView::StreamPickerScrollView(ui::Rect frame, Videos videos, int index)
    : ui::View(frame), currentVideoIndex_(index) {
  setClipsToBounds(true);
  // The rendition mode is considered only when there is exactly one video; an empty list never
  // reaches front().
  const auto& only = videos.size() == 1 ? videos.front() : nullptr;
  if (only && only->hasMultipleRendition() && only->renditions() && only->renditions()->size() > 1) {
    renditions_ = *only->renditions();
    refreshInterval_ = announcedInterval(renditions_);
  } else {
    videos_ = std::move(videos);
  }
  // A multi-angle strip starts 12 lower and is 12 shorter: frame y 100, height 150 becomes y 112,
  // height 138.
  originalFrame_ = isMultipleAngleStream() ? ui::Rect(frame.x(), frame.y() + kRenditionTopInset, frame.width(),
                                                      frame.height() - kRenditionTopInset)
                                           : frame;
}

// build calls shared_from_this, which needs an owning shared_ptr, so it cannot run in the
// constructor; a strip built another way has no subviews.
std::shared_ptr<StreamPickerScrollView> StreamPickerScrollView::create(ui::Rect frame, Videos videos, int index) {
  auto picker = std::make_shared<StreamPickerScrollView>(frame, std::move(videos), index);
  picker->build();
  return picker;
}

// Stops the repeating thumbnail refresh with the strip.
StreamPickerScrollView::~StreamPickerScrollView() { killTimer(); }

bool StreamPickerScrollView::isControlCollapsed() { return collapsedFlag().get(); }

void StreamPickerScrollView::build() {
  const double w = originalFrame_.width();
  const double expandedHeight = originalFrame_.height();
  // The expanded frame is set first so the body and slots are laid out at full height; the state's
  // frame comes at the end.
  setFrame(originalFrame_);
  std::weak_ptr<StreamPickerScrollView> weakSelf = std::static_pointer_cast<StreamPickerScrollView>(shared_from_this());

  // The 130-wide tab sits 140 from the left, so 10 from the right edge.
  tab_ = ui::Button::create(ui::Rect(w - 140, 0, kTabWidth, kTabHeight));
  tab_->addTarget(this, ns::bindWeak(weakSelf, &StreamPickerScrollView::toggleView), ui::ControlEventTouchUpInside);
  tab_->setBackgroundImage(ui::Image::imageNamed("playlist_tab"));
  tab_->setTitle(
      ns::localizedString(isMultipleAngleStream() ? "extend_button_camera_angle" : "extend_button_playlist"));
  tab_->titleLabel()->setFont(isMultipleAngleStream() ? ui::Font::boldSystemFontOfSize(11)
                                                      : ui::Font::boldSystemFontOfSize(12));
  tab_->setTitleShadowColor(ui::Color::blackColor());
  tab_->titleLabel()->setShadowOffset(ui::Size{0, -1});
  tab_->setTitleEdgeInsets(ui::EdgeInsets{4, 15, 0, 0});
  tab_->setTitleColor(ui::Color::rgb255(200, 200, 200));
  tab_->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  collapseImage_ = ui::ImageView::withImageNamed("playlist_tab_collapsed2.png");
  expandImage_ = ui::ImageView::withImageNamed("playlist_tab_expanded2.png");
  // Both icons share the tab's centre; showTabIconForState hides one.
  for (const auto& icon : {collapseImage_, expandImage_}) {
    icon->setCenter({kTabWidth / 2, kTabHeight / 2});
    tab_->addSubview(icon);
  }
  addSubview(tab_);

  // One point wider on each side and one taller, so the side and bottom borders fall outside the
  // strip's clipped bounds.
  body_ = ui::View::create(ui::Rect(-1, kTabHeight, w + 2, expandedHeight - kTabHeight + 1));
  body_->layer().borderColor = ui::Color::blackColor();
  body_->layer().borderWidth = 1;
  body_->layer().gradient = ui::LayerGradient{
      {ui::Color::white(0.1, 0.8), ui::Color::white(0, 0.8)}, {0.5, 0}, {0.5, 1}, body_->bounds(), true};
  addSubview(body_);
  mainScrollView_ = ui::ScrollView::create(body_->bounds());
  mainScrollView_->setBackgroundColor(ui::Color::clearColor());
  mainScrollView_->setIndicatorStyle(ui::ScrollView::IndicatorStyle::White);
  mainScrollView_->setScrollEnabled(true);
  // The strip is the scroll view's delegate so it can reload thumbnails when scrolling stops.
  mainScrollView_->setScrollDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(
      std::static_pointer_cast<StreamPickerScrollView>(shared_from_this())));
  body_->addSubview(mainScrollView_);

  double x = kFirstSlotX;
  // Slots sit at 3, 141, 279 and so on; with 5 slots x ends at 693, and the content is 696 wide.
  for (std::size_t i = 0; i < std::size_t(streamsCount()); ++i, x += kSlotWidth) addSlot(i, x);
  mainScrollView_->setContentSize(ui::Size{x + kFirstSlotX, mainScrollView_->bounds().height()});

  const int count = streamsCount();
  double offset = 0;
  // With 10 slots, index 5 gives offset 5 * 138 - 25 = 665. Indices 7 to 9 (from count - 3) scroll
  // to x - width, the strip's end.
  if (currentVideoIndex_ == 0 || count < 4) {
    offset = 0;
  } else if (currentVideoIndex_ < count - 3) {
    offset = currentVideoIndex_ * kSlotWidth - 25;
  } else {
    offset = x - w;
  }
  mainScrollView_->setContentOffset({offset, 0}, false);

  // Runs before the collapsed frame is applied; it returns at once if the shared flag says
  // collapsed.
  renderViewableIndex();
  setFrame(frameForState(isControlCollapsed()));
  showTabIconForState();
}

void StreamPickerScrollView::addSlot(std::size_t index, double x) {
  auto slot = ui::View::create(ui::Rect(x, 0, kSlotWidth, originalFrame_.height()));
  auto button = ui::Button::create(kThumbnailFrame);
  // The placeholder image stays until renderViewableIndex loads the slot.
  button->setTag(kSlotNotLoaded);
  button->layer().borderColor = ui::Color::white(0.1, 0.9);
  button->setImage(ui::Image::imageNamed("no_rendition_thumb"));
  button->addTarget(this, ns::bindWeak(weak_from_this(), &StreamPickerScrollView::videoClicked),
                    ui::ControlEventTouchUpInside);
  // The playing item gets the now-playing marker instead of a border.
  if (int(index) == currentVideoIndex_) {
    auto marker = ui::ImageView::withImageNamed("nowplaying.png");
    const ui::Size image = marker->bounds().size;
    auto text = slotLabel(ui::Rect(15, image.height - 23, image.width - 15, 25), ui::Font::boldSystemFontOfSize(11),
                          ns::localizedString("img_txt_now_playling"));
    marker->addSubview(text);
    button->addSubview(marker);
  } else {
    button->layer().borderWidth = 1;
  }
  slot->addSubview(button);
  // The thumbnail is the slot's only control: it is named by what it plays.
  if (isMultipleAngleStream()) {
    // The index is below streamsCount, so it is within renditions_ in this mode and within videos_
    // otherwise.
    if (renditions_[index]) button->setAccessibilityLabel(renditions_[index]->name().value_or(""));
  } else if (videos_[index]) {
    button->setAccessibilityLabel(videos_[index]->title().value_or(""));
  }

  // A rendition slot gets a one-line centred name; a video slot gets a title and an artist line.
  if (isMultipleAngleStream()) {
    auto name = slotLabel(ui::Rect(3, 82, 132, 16), ui::Font::boldSystemFontOfSize(13),
                          renditions_[index] ? renditions_[index]->name().value_or("") : "");
    name->setTextAlignment(ui::TextAlignment::Center);
    slot->addSubview(name);
  } else if (const auto& video = videos_[index]) {
    slot->addSubview(
        slotLabel(ui::Rect(3, 82, 132, 12), ui::Font::boldSystemFontOfSize(10), video->title().value_or("")));
    slot->addSubview(
        slotLabel(ui::Rect(3, 94, 132, 12), ui::Font::systemFontOfSize(10), video->mainArtist().value_or("")));
  }
  mainScrollView_->addSubview(slot);
  // Buttons are pushed in stream order, so a button's position in videoSlots_ is its stream index.
  videoSlots_.push_back(button);
}

ui::Rect StreamPickerScrollView::frameForState(bool collapsed) const {
  if (!collapsed) return originalFrame_;
  // Keeps only the tab plus one point, bottom-aligned with the expanded frame: y 100, height 150
  // gives y 217, height 33. Here x is 0 whatever the expanded x was.
  return ui::Rect(0, originalFrame_.y() + originalFrame_.height() - kTabHeight - 1, originalFrame_.width(),
                  kTabHeight + 1);
}

void StreamPickerScrollView::showTabIconForState() {
  const bool collapsed = isControlCollapsed();
  collapseImage_->setHidden(!collapsed);
  expandImage_->setHidden(collapsed);
}

void StreamPickerScrollView::toggleView() {
  // The flag is set before the thumbnails load, because renderViewableIndex returns early while
  // the flag says collapsed.
  const bool collapsed = !isControlCollapsed();
  collapsedFlag().set(collapsed);
  if (collapsed) {
    AnalyticsManager::defaultManager().logWatchPlaylistDown();
    // Collapsing stops the refresh; expanding restarts it through renderViewableIndex.
    killTimer();
  } else {
    AnalyticsManager::defaultManager().logWatchPlaylistUp();
    renderViewableIndex();
  }
  std::weak_ptr<StreamPickerScrollView> weakSelf = std::static_pointer_cast<StreamPickerScrollView>(shared_from_this());
  // The frame animates to the new state, and the icons swap only on completion.
  ui::View::animateWithDuration(
      kPickerAnimationDuration, 0, ui::AnimationOptionCurveEaseInOut, [&] { setFrame(frameForState(collapsed)); },
      ns::bindWeak(weakSelf, &StreamPickerScrollView::showTabIconForState));
}

void StreamPickerScrollView::killTimer() { timer_.invalidate(); }

void StreamPickerScrollView::renderViewableIndex() {
  // Nothing loads while the strip is collapsed or hidden.
  if (isControlCollapsed() || alpha() == 0) return;
  const int count = streamsCount();
  if (count == 0) return;
  int first = 0;
  int last = count - 1;
  // Fewer than 4 slots are all loaded. Otherwise only those in view load: offset 300 and width 400
  // give slots 2 through floor(700 / 138) = 5.
  if (count >= 4) {
    const double offset = mainScrollView_->contentOffset().x;
    first = std::max(0, int(std::floor(offset / kSlotWidth)));
    last = std::min(count - 1, int(std::floor((offset + frame().width()) / kSlotWidth)));
  }
  for (int i = first; i <= last; ++i) {
    const auto& button = videoSlots_[std::size_t(i)];
    if (isMultipleAngleStream()) {
      const auto& rendition = renditions_[std::size_t(i)];
      const auto url = rendition ? rendition->thumbnailUrl() : std::nullopt;
      // Rendition slots without a URL are skipped. Loaded ones are skipped only when there is no
      // refresh interval; with one, every pass reloads them.
      if (!url || (button->tag() != kSlotNotLoaded && refreshInterval_ == 0)) continue;
      ns::log("Updating thumbnail");
      // A live thumbnail changes under the same URL: drop the kept picture so it is fetched afresh.
      imagecache::WebImageManager::sharedManager().removeImageForURL(*url);
      // Removes a leftover activity indicator before the next load; the check skips the button
      // itself.
      if (auto indicator = button->viewWithTag(zarn::kRemoteImageActivityIndicatorTag);
          indicator && indicator != button) {
        indicator->removeFromSuperview();
      }
      zarn::setImageWithURL(button, url, nullptr, false);
      button->setTag(kSlotLoaded);
      // Started once, on the first rendition loaded; each tick repeats this pass over the slots
      // then in view.
      if (!timer_.isValid() && refreshInterval_ != 0) {
        std::weak_ptr<StreamPickerScrollView> weakSelf =
            std::static_pointer_cast<StreamPickerScrollView>(shared_from_this());
        timer_ = ns::Timer::scheduledTimer(double(refreshInterval_), true,
                                           ns::bindWeak(weakSelf, &StreamPickerScrollView::renderViewableIndex));
      }
    } else if (button->tag() == kSlotNotLoaded) {
      const auto& video = videos_[std::size_t(i)];
      const auto image = video ? video->imageUrl() : std::nullopt;
      zarn::setImageWithURL(button, image ? ns::URL::parse(*image) : std::nullopt);
      button->setTag(kSlotLoaded);
    }
  }
}

void StreamPickerScrollView::videoClicked(const ui::Button& button) {
  // Finds the slot by identity, giving its stream index.
  const auto found =
      std::find_if(videoSlots_.begin(), videoSlots_.end(), [&](const auto& slot) { return slot.get() == &button; });
  if (found == videoSlots_.end()) return;
  const int index = int(found - videoSlots_.begin());
  // Tapping the playing item does nothing, as the delegate's contract says.
  if (index == currentVideoIndex_) return;
  if (auto delegate = delegate_.lock()) delegate->playStreamAtIndex(index);
}

void StreamPickerScrollView::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // If deceleration follows, the reload waits for scrollViewDidEndDecelerating.
  if (!willDecelerate) renderViewableIndex();
}

void StreamPickerScrollView::scrollViewDidEndDecelerating(ui::ScrollView&) { renderViewableIndex(); }
