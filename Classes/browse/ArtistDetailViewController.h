#pragma once
// The page of one artist. The table's header holds the artist's large picture, an on-tour badge
// while the artist tours (its caption opens the tour dates) and, when the artist has a Twitter
// account, the latest tweet with a relative time stamp; its names, tags and links open in the
// in-app browser. The rows are the artist's 200 most recent videos: a tapped one plays by artist
// (session type 101), and from two videos on a play-all button in the footer plays them all as a
// playlist of the moment (stored nowhere). Each row offers the add-to-playlist picker.
//
// The artist is set before the view loads; the videos, the tour dates (only while on tour) and
// the tweet are asked for once, when it loads. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/screens/ZarnBaseViewController.h"
#include "Classes/shell/VideoCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TweetLabel.h"

class Artist;
class TourEvent;
class Video;

class ArtistDetailViewController : public ZarnBaseViewController, public zarn::VideoCellDelegate {
public:
  static constexpr std::int64_t kVideosMax = 200;
  static constexpr double kImageHeight = 200;
  static constexpr double kHeaderHeight = 202;
  static constexpr double kTweetWidth = 300;
  static constexpr int kTweetLines = 4;
  static constexpr double kTweetFontSize = 13;
  static constexpr double kFadeDuration = 1.0;
  static constexpr double kLinkDelay = 0.05;
  static constexpr double kSectionHeaderHeight = 34;
  static constexpr double kShortFooterHeight = 36;
  static constexpr double kPlayAllFooterHeight = 65;
  static constexpr const char* kBannerSiteSection = "iphone_artistbrowse";

  ArtistDetailViewController() = default;
  static std::shared_ptr<ArtistDetailViewController> create() { return std::make_shared<ArtistDetailViewController>(); }

  const std::shared_ptr<Artist>& artist() const { return artist_; }
  void setArtist(std::shared_ptr<Artist> artist) { artist_ = std::move(artist); }

  // What the page shows.
  const std::shared_ptr<ui::View>& headerView() const { return headerView_; }
  const std::shared_ptr<ui::ImageView>& artistImageView() const { return artistImageView_; }
  // The badge's picture, and the caption over it that takes the touches.
  const std::shared_ptr<ui::Button>& onTourButton() const { return onTourButton_; }
  const std::shared_ptr<ui::Button>& onTourCaption() const { return onTourCaption_; }
  const std::shared_ptr<ui::View>& twitterView() const { return twitterView_; }
  const std::shared_ptr<ui::TweetLabel>& tweetLabel() const { return tweetLabel_; }
  const std::shared_ptr<ui::Button>& tweetTimeButton() const { return tweetTimeButton_; }
  // The tour dates once they arrived.
  const std::optional<std::vector<std::shared_ptr<TourEvent>>>& events() const { return events_; }
  // The videos listed, in order.
  std::vector<std::shared_ptr<Video>> videos();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Keeps the view's state: nothing is unloaded.
  void viewDidUnload() override {}

  void loadArtistVideosAsync();
  void loadEventsAsync();
  void loadTwitterFeedAsync();
  void renderTwitterMessage(const ns::Value& status);
  // A status's "created_at" ("Wed May 01 12:00:00 +0000 2013", read in GMT) as a friendly time.
  static std::string getFriendlyTimeStamp(std::string_view createdAt);
  // "#tag" opens the Twitter search of the tag, "@name" the name's mobile page, "http..." the link
  // itself; anything else does nothing.
  void handleTweetLink(const std::string& link);
  void handleTweetButtonClick();
  void handleTweetNotification(const ns::Notification& notification);
  void showTour();
  void onOnTourButtonDown();
  void closeModal();
  void playAllVideos();

  void pageDidFinishLoading() override;
  void renderCounterFooter() override;
  int numberOfSectionsInTableView(ui::TableView& table) override { return 1; }
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, int section) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

  void videoCellAddToPlaylistPressed(zarn::VideoCell& cell) override;
  void videoCellVideoAddedToUserPlaylist() override;
  void videoCellVideoAddedToSocialPlaylist() override;
  void videoCellVideoAddedToNewPlaylist() override;

private:
  void makeTitleView();
  void makeHeaderView();
  void makeOnTourBadge();
  void layOutTableParts();
  void videosArrived(const ns::Value& reply);
  void eventsArrived(const ns::Value& result);
  void askForTimeline();
  void timelineArrived(bool success, const ns::Value& statuses);
  std::string twitterMobilePage(std::string_view name) const;
  void openLinkLater(std::string link);
  void presentBrowser(const std::string& url);

  std::shared_ptr<Artist> artist_;
  std::shared_ptr<ui::View> headerView_;
  std::shared_ptr<ui::ImageView> artistImageView_;
  std::shared_ptr<ui::Button> onTourButton_;
  std::shared_ptr<ui::Button> onTourCaption_;
  std::shared_ptr<ui::View> twitterView_;
  std::shared_ptr<ui::TweetLabel> tweetLabel_;
  std::shared_ptr<ui::Button> tweetTimeButton_;
  std::optional<std::vector<std::shared_ptr<TourEvent>>> events_;
  ns::ObserverToken tweetLinkObserver_;
  ns::TimerHandle linkTimer_;
};
