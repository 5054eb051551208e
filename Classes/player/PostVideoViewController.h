#pragma once
// The screen shown when the player closes on a single video: a header with a replay area over the
// video's image, an iTunes buy button (active once the video's extended record names a buy link),
// share and add-to-playlist buttons, and a two-segment switch between the video lists (more of the
// main artist, then recommendations) and the video's credits.
//
// The extended record is fetched unless the video already is one. The two lists are fetched
// together the first time the video segment shows while both are empty; once both requests have
// answered (or failed), recommendations also in the artist list are dropped and the table shows
// them. The requests are counted per screen, so screens stacked one on another never see each
// other's replies, and an appearance while they are in flight sends nothing again.
//
// Every video started here plays in a new player with this screen's session type (100, by video,
// once a recommendation has been chosen); a replay's player is flagged so that it does not lead to
// another post-video screen. Back leaves every post-video screen stacked above the screen that
// pushed the first one. Main thread only.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/api/ZarnError.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "Classes/shell/VideoCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ValueControls.h"

class Video;

class PostVideoViewController : public ZarnBaseViewController, public zarn::VideoCellDelegate {
public:
  static constexpr int kSegmentVideos = 0;
  static constexpr int kSegmentInfo = 1;
  static constexpr int kListSize = 10;
  static constexpr double kSectionHeaderHeight = 34;
  static constexpr double kFooterHeight = 36;
  static constexpr double kBuyButtonDelay = 0.6;
  static constexpr double kBuyButtonAnimationDuration = 0.5;
  static constexpr double kDisabledButtonAlpha = 0.3;

  PostVideoViewController(std::shared_ptr<Video> video, std::int64_t playbackType);
  // initWithVideo:playbackType:
  static std::shared_ptr<PostVideoViewController> create(std::shared_ptr<Video> video, std::int64_t playbackType) {
    return std::make_shared<PostVideoViewController>(std::move(video), playbackType);
  }

  const std::shared_ptr<Video>& video() const { return video_; }
  // The session type every player started here gets.
  std::int64_t playbackType() const { return videoPlaybackType_; }
  const std::shared_ptr<Video>& extendedVideoInfo() const { return extendedVideoInfo_; }
  const std::vector<std::shared_ptr<Video>>& artistVideos() const { return artistVideos_; }
  const std::vector<std::shared_ptr<Video>>& relatedVideos() const { return relatedVideos_; }
  const std::set<std::string>& artistVideoSet() const { return artistVideoSet_; }
  // The list requests of this screen that have not answered yet.
  int outstandingRequests() const { return outstandingRequests_; }
  const std::shared_ptr<ui::ScrollView>& creditsView() const { return creditsView_; }
  const std::shared_ptr<ui::Button>& itunesBuyButton() const { return itunesBuyButton_; }
  const std::shared_ptr<ui::Button>& replayButton() const { return replayButton_; }
  const std::shared_ptr<ui::Button>& shareButton() const { return shareButton_; }
  const std::shared_ptr<ui::Button>& addToPlaylistButton() const { return addToPlaylistButton_; }
  const std::shared_ptr<ui::SegmentedControl>& subsection() const { return subsection_; }

  // Starts a new player on the video; a replay's player is flagged as one.
  void playVideo(const std::shared_ptr<Video>& video, bool isReplay = false);

  // Actions.
  void replay();
  void buyLinkPressed();
  void shareButtonPressed();
  void addToPlaylistPressed();
  void segmentChanged();
  void backButtonSelected() override;
  void videoCellAddToPlaylistPressed(zarn::VideoCell& cell) override;

  // Lifecycle.
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Table.
  int numberOfSectionsInTableView(ui::TableView& table) override;
  int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) override;
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, int section) override;
  std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  int rowCount() const override;
  void renderCounterFooter() override;
  void pageDidFinishLoading() override;

private:
  bool showsVideos() const;
  const std::vector<std::shared_ptr<Video>>& listOfSection(int section) const;
  void requestExtendedVideoInfo();
  void takeExtendedVideoInfo(const ns::Value& result);
  void animateBuyLinks();
  void enableBuyButton();
  void makeTitleView();
  void makeHeaderView();
  void loadContents();
  void getRecommendationsAsync();
  // One list reply goes to its taker; either way the request has ended.
  using ListTaker = void (PostVideoViewController::*)(const ns::Value& result);
  void listArrived(ListTaker take, const ns::Value& result);
  void listFailed(const zarn::Error& error);
  void takeArtistVideos(const ns::Value& result);
  void takeRelatedVideos(const ns::Value& result);
  void listRequestEnded();

  std::shared_ptr<Video> video_;
  std::shared_ptr<Video> extendedVideoInfo_;
  std::vector<std::shared_ptr<Video>> artistVideos_;
  std::vector<std::shared_ptr<Video>> relatedVideos_;
  std::set<std::string> artistVideoSet_;
  std::shared_ptr<ui::ScrollView> creditsView_;
  std::shared_ptr<ui::Button> itunesBuyButton_;
  std::shared_ptr<ui::Button> replayButton_;
  std::shared_ptr<ui::Button> shareButton_;
  std::shared_ptr<ui::Button> addToPlaylistButton_;
  std::shared_ptr<ui::SegmentedControl> subsection_;
  std::int64_t videoPlaybackType_;
  int outstandingRequests_ = 0;
  ns::ObserverToken inAppViewCloseObserver_;
};
