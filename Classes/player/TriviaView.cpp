/*
 * Builds a 480x320 view shown while a video loads, in one of two layouts. The "now loading" group
 * shows the video's thumbnail, title, artist and a rotating factoid; the playlist group shows the
 * playlist's title, owner line and the next video's position. loadFromInterfaceFile builds every
 * subview and the back button, and setDelegate wires that button to the delegate's dismissModal.
 * Each show method hides one group, shows the other and turns on the loading label. start
 * schedules one factoid cycle, which fades the label out, picks a random factoid and fades it back
 * in.
 */
#include "Classes/player/TriviaView.h"

#include "Classes/interface/RemoteImage.h"
#include "Classes/interface/ViewHelpers.h"
#include "Classes/model/FormatText.h"
#include "Classes/model/OptionalUrl.h"
#include "Classes/model/Playlist.h"
#include "Classes/model/StringHelpers.h"
#include "Classes/model/Video.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/ui/Image.h"

namespace {

using zarn::localizedFormat;
using zarn::urlOf;

// Labels default to one line on a clear background.
std::shared_ptr<ui::Label> makeLabel(ui::Rect frame, const ui::Font& font, const ui::Color& color, int lines = 1) {
  auto label = ui::Label::create(frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setNumberOfLines(lines);
  return label;
}

// "playlist_by_user" with the owner, when the playlist has one that is not empty.
std::optional<std::string> ownerLine(const Playlist& playlist) {
  const auto username = playlist.username();
  if (!username || username->empty()) return std::nullopt;
  return localizedFormat("playlist_by_user", {*username});
}

}  // namespace

// Builds nothing; subviews come from loadFromInterfaceFile.
TriviaView::TriviaView(ui::Rect frame) : ui::View(frame) {}

std::shared_ptr<TriviaView> TriviaView::loadFromInterfaceFile() {
  auto view = std::make_shared<TriviaView>(ui::Rect(0, 0, 480, 320));
  // The layout must run first: setUpBackButton adds the back button last, above the other views,
  // and setDelegate needs it to exist.
  view->layOutInterface();
  view->setUpBackButton();
  return view;
}

// What the interface file holds: every view but the back button.
void TriviaView::layOutInterface() {
  setBackgroundColor(ui::Color::blackColor());
  const auto white = ui::Color::whiteColor();
  const auto grey = ui::Color::lightGrayColor();

  // The video thumbnail and labels of the loading group overlap the playlist group's thumbnail and
  // labels, so the show methods hide one group before showing the other.
  videoThumbnail_ = ui::ImageView::create({20, 40, 200, 113});
  comingUpNext_ = makeLabel({240, 40, 220, 20}, ui::Font::boldSystemFontOfSize(14), grey);
  videoTitle_ = makeLabel({240, 64, 220, 22}, ui::Font::boldSystemFontOfSize(18), white);
  artistName_ = makeLabel({240, 88, 220, 20}, ui::Font::systemFontOfSize(15), grey);
  didYouKnowLabel_ = makeLabel({20, 180, 440, 20}, ui::Font::boldSystemFontOfSize(14), grey);
  factoidLabel_ = makeLabel({20, 204, 440, 60}, ui::Font::systemFontOfSize(15), white, 3);

  triviaPlaylist_ = ui::ImageView::create({20, 20, 40, 40});
  triviaPlaylist_->setImage(ui::Image::imageNamed("trivia_playlist.png"));
  playlistTitle_ = makeLabel({70, 20, 390, 22}, ui::Font::boldSystemFontOfSize(18), white);
  playlistUsername_ = makeLabel({70, 44, 390, 18}, ui::Font::systemFontOfSize(14), grey);
  videoThumbnail2_ = ui::ImageView::create({20, 80, 200, 113});
  videoIndexLabel_ = makeLabel({240, 80, 220, 20}, ui::Font::boldSystemFontOfSize(14), grey);
  videoTitle2_ = makeLabel({240, 104, 220, 22}, ui::Font::boldSystemFontOfSize(18), white);
  artistName2_ = makeLabel({240, 128, 220, 20}, ui::Font::systemFontOfSize(15), grey);

  activityIndicator_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorStyle::White);
  // Indicator and loading label share the bottom row at y 283.
  activityIndicator_->setFrame({200, 283, 20, 20});
  loadingLabel_ = makeLabel({226, 283, 200, 20}, ui::Font::systemFontOfSize(13), white);

  // Every view starts visible until a show method sets the groups.
  for (const std::shared_ptr<ui::View>& subview : std::initializer_list<std::shared_ptr<ui::View>>{
           videoThumbnail_, comingUpNext_, videoTitle_, artistName_, didYouKnowLabel_, factoidLabel_, triviaPlaylist_,
           playlistTitle_, playlistUsername_, videoThumbnail2_, videoIndexLabel_, videoTitle2_, artistName2_,
           activityIndicator_, loadingLabel_}) {
    addSubview(subview);
  }
}

void TriviaView::setUpBackButton() {
  backButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
  backButton_->setBackgroundImage(ui::Image::imageNamed("btn_back"));
  // Sized once from the background image before placing its center, then again after the title and
  // 8-point left inset are set.
  backButton_->sizeToFit();
  backButton_->setTitle(ns::localizedString("Preload_BackButton"));
  backButton_->setTitleColor(ui::Color::whiteColor());
  backButton_->setTitleColor(ui::Color::grayColor(), ui::ControlStateHighlighted);
  backButton_->setCenter(kBackButtonCenter);
  backButton_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(13));
  backButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  backButton_->setContentEdgeInsets({0, 8, 0, 0});
  addSubview(backButton_);
  backButton_->sizeToFit();
}

void TriviaView::setDelegate(const std::weak_ptr<TriviaViewDelegate>& delegate) {
  delegate_ = delegate;
  // Removing the earlier touch-down target keeps repeated calls from stacking actions.
  backButton_->removeTarget(this, ui::ControlEventTouchDown);
  // The weak binding skips dismissModal once the delegate is gone.
  backButton_->addTarget(this, ns::bindWeak(delegate, &TriviaViewDelegate::dismissModal), ui::ControlEventTouchDown);
}

void TriviaView::layoutSubviews() {
  ui::View::layoutSubviews();
  // The two fixed headings are set again on each layout pass.
  comingUpNext_->setText(ns::localizedString("Preload_Heading"));
  didYouKnowLabel_->setText(ns::localizedString("Preload_FactoidTitle"));
}

void TriviaView::setNowLoadingGroupHidden(bool hidden) {
  for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
           videoThumbnail_, comingUpNext_, videoTitle_, artistName_, didYouKnowLabel_, factoidLabel_}) {
    view->setHidden(hidden);
  }
}

void TriviaView::setPlaylistGroupHidden(bool hidden) {
  for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
           videoThumbnail2_, triviaPlaylist_, playlistTitle_, playlistUsername_, videoIndexLabel_, videoTitle2_,
           artistName2_}) {
    view->setHidden(hidden);
  }
}

void TriviaView::showNowLoading(const std::shared_ptr<Video>& video) {
  // Unhides the whole view before switching to the loading group.
  setHidden(false);
  setNowLoadingGroupHidden(false);
  backButton_->setHidden(false);
  setPlaylistGroupHidden(true);
  // Each call schedules another factoid cycle.
  start();
  // A null video clears the thumbnail and texts.
  zarn::setImageWithURL(videoThumbnail_, video ? urlOf(video->imageUrl()) : std::nullopt);
  videoTitle_->setText(video ? video->title().value_or("") : "");
  artistName_->setText(video ? video->artist().value_or("") : "");
  showLoadingIndicator();
}

void TriviaView::showPlaylistNextVideo(std::int64_t position) {
  const auto playlist = currentPlaylist();
  const auto video = playlist ? playlist->getVideoAtPosition(position) : nullptr;
  // An unknown position is logged and the display left as it was.
  if (!video) {
    ns::logf("***TriviaView: Failed to show playlist next video. No video found for index {}!", position);
    return;
  }
  // The same video as last shown changes nothing; currentVideo_ is held weakly.
  if (currentVideo_.lock() == video) return;
  currentVideo_ = video;

  setNowLoadingGroupHidden(true);
  backButton_->setHidden(false);
  setPlaylistGroupHidden(false);
  zarn::setImageWithURL(videoThumbnail2_, urlOf(video->imageUrl()));
  playlistTitle_->setText(playlist->title().value_or(""));
  // The subtitle falls back from owner line to a non-empty description to "Playlist_custom".
  if (auto owner = ownerLine(*playlist)) {
    playlistUsername_->setText(std::move(*owner));
  } else if (const auto description = playlist->playlistDescription(); zarn::hasChars(description)) {
    playlistUsername_->setText(*description);
  } else {
    playlistUsername_->setText(ns::localizedString("Playlist_custom"));
  }
  // A playlist without a video list counts 0.
  const auto count = static_cast<std::int64_t>(playlist->videos() ? playlist->videos()->size() : 0);
  // Positions are zero-based: position 2 in a playlist of 7 shows "3 of 7".
  videoIndexLabel_->setText(localizedFormat("%d of %d Videos", {position + 1, count}));
  videoTitle2_->setText(video->title().value_or(""));
  artistName2_->setText(video->artist().value_or(""));
  showLoadingIndicator();
}

void TriviaView::showPlaylistVideoIndexNotAvailable(std::int64_t /*position*/) {
  setNowLoadingGroupHidden(true);
  backButton_->setHidden(false);
  // Shows the playlist heading but hides the video part; the position argument is not used.
  for (const std::shared_ptr<ui::View>& view :
       std::initializer_list<std::shared_ptr<ui::View>>{triviaPlaylist_, playlistTitle_, playlistUsername_}) {
    view->setHidden(false);
  }
  for (const std::shared_ptr<ui::View>& view : std::initializer_list<std::shared_ptr<ui::View>>{
           videoThumbnail2_, videoIndexLabel_, videoTitle2_, artistName2_}) {
    view->setHidden(true);
  }
  const auto playlist = currentPlaylist();
  playlistTitle_->setText(playlist ? playlist->title().value_or("") : "");
  auto owner = playlist ? ownerLine(*playlist) : std::nullopt;
  // Unlike showPlaylistNextVideo, there is no description fallback here.
  playlistUsername_->setText(owner ? std::move(*owner) : ns::localizedString("Playlist_custom"));
  showLoadingIndicator();
}

void TriviaView::showLoadingIndicator() {
  activityIndicator_->setHidden(false);
  activityIndicator_->startAnimating();
  loadingLabel_->setHidden(false);
  loadingLabel_->setText(ns::localizedString("process_Loading"));
}

// Differs from showLoadingIndicator only in the label text.
void TriviaView::showBufferingIndicator() {
  activityIndicator_->setHidden(false);
  activityIndicator_->startAnimating();
  loadingLabel_->setHidden(false);
  loadingLabel_->setText(ns::localizedString("Preload_LoadingLabel"));
}

void TriviaView::stopLoadingIndicator() {
  activityIndicator_->stopAnimating();
  activityIndicator_->setHidden(true);
  loadingLabel_->setHidden(true);
  // Restores the loading text so the next show starts from it.
  loadingLabel_->setText(ns::localizedString("process_Loading"));
}

// Waits kFactoidDelay before the first fade.
void TriviaView::start() { ns::dispatchAfter(kFactoidDelay, ns::bindWeak(weak_from_this(), &TriviaView::showFactoid)); }

void TriviaView::showFactoid() {
  // Starts from full opacity so the fade-out is visible, then fadeInFactoid runs when it finishes.
  factoidLabel_->setAlpha(1.0);
  ui::View::animateWithDuration(
      kFactoidFadeDuration, [label = factoidLabel_] { label->setAlpha(0); },
      ns::bindWeak(weak_from_this(), &TriviaView::fadeInFactoid));
}

void TriviaView::fadeInFactoid() {
  const auto list = factoids();
  // Without a factoid to choose there is nothing to fade in; the label stays as it is.
  if (!list || list->empty()) return;
  // The index falls within the list: with 5 factoids it is 0 to 4.
  const auto index = ns::random32() % list->size();
  factoidLabel_->setText((*list)[index]);
  // Top alignment is reapplied after each text change, before the label fades back in.
  zarn::alignTop(*factoidLabel_);
  ui::View::animateWithDuration(kFactoidFadeDuration, [label = factoidLabel_] { label->setAlpha(1.0); });
}
