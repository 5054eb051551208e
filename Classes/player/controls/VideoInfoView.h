#pragma once
// What is known about one video: its poster, title, main artist, view count and explicit tag on the
// left, and on the right a vertically scrolling credits column (primary artists, featured artists,
// then each credit's role and names). The player shows the whole view in its information sheet;
// the post-video screen uses only the column (createCreditViewWithFrame). Main thread only.

#include <memory>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

class Video;

class VideoInfoView : public ui::View {
public:
  static constexpr double kTopMargin = 25;
  static constexpr double kLeftMargin = 20;
  static constexpr double kRightMargin = 20;
  static constexpr double kHeadingGap = 2;
  static constexpr double kSectionGap = 14;
  static constexpr double kHeadingFontSize = 12;
  static constexpr double kTextFontSize = 12;
  static constexpr double kPosterWidth = 183;
  static constexpr double kPosterHeight = 105;

  VideoInfoView(ui::Rect frame, std::shared_ptr<Video> video);
  static std::shared_ptr<VideoInfoView> create(ui::Rect frame, std::shared_ptr<Video> video);

  // The credits column for `video`, laid out for the frame's width. A credit entry that cannot be
  // read (not a dictionary, a role or names that are null, missing or not text) is left out.
  static std::shared_ptr<ui::ScrollView> createCreditViewWithFrame(ui::Rect frame, const Video& video);

  std::shared_ptr<Video> currentVideo() const { return currentVideo_; }
  void setCurrentVideo(std::shared_ptr<Video> video) { currentVideo_ = std::move(video); }

  std::shared_ptr<ui::ImageView> posterView() const { return poster_; }
  std::shared_ptr<ui::Label> titleLabel() const { return title_; }
  std::shared_ptr<ui::Label> artistLabel() const { return artist_; }
  std::shared_ptr<ui::Label> viewCountLabel() const { return viewCount_; }
  // Null for a video that is not explicit.
  std::shared_ptr<ui::Label> explicitLabel() const { return explicit_; }
  std::shared_ptr<ui::ScrollView> creditView() const { return credits_; }

private:
  void build();

  std::shared_ptr<Video> currentVideo_;
  std::shared_ptr<ui::ImageView> poster_;
  std::shared_ptr<ui::Label> title_;
  std::shared_ptr<ui::Label> artist_;
  std::shared_ptr<ui::Label> viewCount_;
  std::shared_ptr<ui::Label> explicit_;
  std::shared_ptr<ui::ScrollView> credits_;
};
