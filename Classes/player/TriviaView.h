#pragma once
// The full-screen view the player lays over itself while a video is prepared. Three faces:
//   now loading        a single video: its image, title and artist, a heading and one factoid;
//   next in playlist   a playlist item: the playlist's title and owner, the item's position,
//                      image, title and artist;
//   not available      a playlist item that cannot play: the playlist heading only.
// Every face has a back button, which asks the delegate to close the moment it is touched, and a
// loading indicator with a short text. The view shows what it is given and requests nothing.
//
// Each show operation sets the visibility of every view it touches; the last face stays until the
// next one. Main thread only.

#include <cstdint>
#include <memory>

#include "Classes/player/Factoids.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class Playlist;
class Video;

// Who closes the player when the back button is touched.
class TriviaViewDelegate {
public:
  virtual ~TriviaViewDelegate() = default;
  virtual void dismissModal() = 0;
};

class TriviaView : public ui::View {
public:
  static constexpr ui::Point kBackButtonCenter{30, 293};
  static constexpr double kFactoidDelay = 0.05;
  static constexpr double kFactoidFadeDuration = 0.4;

  // The view as the interface file "TriviaView" lays it out (landscape, 480 x 320), set up.
  static std::shared_ptr<TriviaView> loadFromInterfaceFile();

  // Held weakly. Registers dismissModal as the back button's touch-down action.
  void setDelegate(const std::weak_ptr<TriviaViewDelegate>& delegate);
  std::shared_ptr<TriviaViewDelegate> delegate() const { return delegate_.lock(); }
  // The playlist being played, or none for a single video (held weakly).
  void setCurrentPlaylist(const std::shared_ptr<Playlist>& playlist) { currentPlaylist_ = playlist; }
  std::shared_ptr<Playlist> currentPlaylist() const { return currentPlaylist_.lock(); }
  // The playlist item the next-in-playlist face shows (held weakly).
  std::shared_ptr<Video> currentVideo() const { return currentVideo_.lock(); }

  void showNowLoading(const std::shared_ptr<Video>& video);
  // `position`: 0-based, in the playlist's play order. A position without a video logs one line
  // and changes nothing; the item already shown changes nothing either.
  void showPlaylistNextVideo(std::int64_t position);
  void showPlaylistVideoIndexNotAvailable(std::int64_t position);

  void showLoadingIndicator();
  void showBufferingIndicator();
  void stopLoadingIndicator();

  // Fades one factoid in after a short delay. An empty or missing factoid list shows none.
  void start();
  // Leaves the factoid and its fade as they are.
  void stop() {}
  std::shared_ptr<const zarn::FactoidList> factoids() const { return zarn::bundleFactoids(); }

  void layoutSubviews() override;

  // The subviews.
  const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }
  const std::shared_ptr<ui::Label>& loadingLabel() const { return loadingLabel_; }
  const std::shared_ptr<ui::ImageView>& videoThumbnail() const { return videoThumbnail_; }
  const std::shared_ptr<ui::Label>& comingUpNext() const { return comingUpNext_; }
  const std::shared_ptr<ui::Label>& videoTitle() const { return videoTitle_; }
  const std::shared_ptr<ui::Label>& artistName() const { return artistName_; }
  const std::shared_ptr<ui::Label>& didYouKnowLabel() const { return didYouKnowLabel_; }
  const std::shared_ptr<ui::Label>& factoidLabel() const { return factoidLabel_; }
  const std::shared_ptr<ui::ImageView>& videoThumbnail2() const { return videoThumbnail2_; }
  const std::shared_ptr<ui::ImageView>& triviaPlaylist() const { return triviaPlaylist_; }
  const std::shared_ptr<ui::Label>& playlistTitle() const { return playlistTitle_; }
  const std::shared_ptr<ui::Label>& playlistUsername() const { return playlistUsername_; }
  const std::shared_ptr<ui::Label>& videoIndexLabel() const { return videoIndexLabel_; }
  const std::shared_ptr<ui::Label>& videoTitle2() const { return videoTitle2_; }
  const std::shared_ptr<ui::Label>& artistName2() const { return artistName2_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }

  explicit TriviaView(ui::Rect frame);

private:
  void layOutInterface();
  void setUpBackButton();
  void showFactoid();
  void fadeInFactoid();
  void setNowLoadingGroupHidden(bool hidden);
  void setPlaylistGroupHidden(bool hidden);

  std::weak_ptr<TriviaViewDelegate> delegate_;
  std::weak_ptr<Playlist> currentPlaylist_;
  std::weak_ptr<Video> currentVideo_;

  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
  std::shared_ptr<ui::Label> loadingLabel_;
  std::shared_ptr<ui::ImageView> videoThumbnail_;
  std::shared_ptr<ui::Label> comingUpNext_;
  std::shared_ptr<ui::Label> videoTitle_;
  std::shared_ptr<ui::Label> artistName_;
  std::shared_ptr<ui::Label> didYouKnowLabel_;
  std::shared_ptr<ui::Label> factoidLabel_;
  std::shared_ptr<ui::ImageView> videoThumbnail2_;
  std::shared_ptr<ui::ImageView> triviaPlaylist_;
  std::shared_ptr<ui::Label> playlistTitle_;
  std::shared_ptr<ui::Label> playlistUsername_;
  std::shared_ptr<ui::Label> videoIndexLabel_;
  std::shared_ptr<ui::Label> videoTitle2_;
  std::shared_ptr<ui::Label> artistName2_;
  std::shared_ptr<ui::Button> backButton_;
};
