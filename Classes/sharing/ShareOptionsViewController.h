#pragma once
// The tablet's share menu, shown in a popover: Facebook, Twitter and Google+ in the top row, Message
// and Mail below them, each sender's icon with its name under it. The Mail and Message buttons show
// only when the device can send mail or text messages; the menu is 210 points tall, 110 when
// neither shows. A pick pauses the playing video (unless it plays on an external screen over a
// wireless route) and hands the activity type to the installed block, else shares `video` with
// blocks that do nothing. The popover's owner dismisses it (the share manager, at the pick).

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

class Video;

namespace ui {
class Button;
}

class ShareOptionsViewController : public ui::ViewController {
public:
  using ActivityBlock = std::function<void(const std::string& activityType)>;

  static constexpr double kHeight = 210;
  static constexpr double kHeightWithoutSecondRow = 110;
  static constexpr double kFirstColumnX = 19;
  static constexpr double kSecondColumnX = 115;

  static std::shared_ptr<ShareOptionsViewController> create() { return std::make_shared<ShareOptionsViewController>(); }

  // The video to share when no block is installed; not kept alive by the menu.
  std::shared_ptr<Video> video() const { return video_.lock(); }
  void setVideo(const std::shared_ptr<Video>& video) { video_ = video; }
  void setActivityButtonTapped(ActivityBlock block) { activityButtonTapped_ = std::move(block); }

  std::shared_ptr<ui::Button> facebookButton() const { return facebookButton_; }
  std::shared_ptr<ui::Button> twitterButton() const { return twitterButton_; }
  std::shared_ptr<ui::Button> googlePlusButton() const { return googlePlusButton_; }
  std::shared_ptr<ui::Button> mailButton() const { return mailButton_; }
  std::shared_ptr<ui::Button> smsButton() const { return smsButton_; }

  void loadView() override;
  void viewWillAppear(bool animated) override;

  void onFacebookSelect();
  void onTwitterSelect();
  void onMailSelected();
  void onMessageSelected();
  void onGooglePlusSelected();

private:
  std::shared_ptr<ui::Button> addButton(std::string_view activityType, double x, double y,
                                        void (ShareOptionsViewController::*action)());
  void select(std::string_view activityType);

  std::weak_ptr<Video> video_;
  ActivityBlock activityButtonTapped_;
  std::shared_ptr<ui::Button> facebookButton_;
  std::shared_ptr<ui::Button> twitterButton_;
  std::shared_ptr<ui::Button> googlePlusButton_;
  std::shared_ptr<ui::Button> mailButton_;
  std::shared_ptr<ui::Button> smsButton_;
};
