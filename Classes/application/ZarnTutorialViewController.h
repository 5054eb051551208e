#pragma once
// The first-run tutorial: four panels side by side in a paging scroll view, each with a picture, a
// text and a button, over a page indicator. The button moves to the next panel; on the last it
// closes the tutorial, and when the user should sign in (never signed in, signed out, and no
// sign-out in the last 7 days) the sign-in landing screen follows through the application
// delegate. Portrait only; the status bar is hidden while it shows.

#include <memory>
#include <string>
#include <vector>

#include "Classes/application/ZarnPageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace ui {
class Button;
}

class ZarnTutorialViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
  static constexpr int kPageCount = 4;
  static constexpr double kTextTop = 280;
  static constexpr double kTitleTop = 120;
  static constexpr double kTextMaxHeight = 200;
  static constexpr double kPageControlCentreY = 380;
  static constexpr double kButtonMinWidth = 80;

  // The keys of each panel's description.
  struct Panel {
    std::string topImage;
    std::string tutorialText;  // localisation key
    std::string buttonTitle;   // localisation key
  };
  static const std::vector<Panel>& panels();

  static std::shared_ptr<ZarnTutorialViewController> create() { return std::make_shared<ZarnTutorialViewController>(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The name keeps its original spelling.
  void contructPages();
  void onStartButtonTapped(ui::Button& sender);
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  // A swipe let go right on a panel comes to rest without decelerating: the dots follow it too.
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) override;
  bool shouldAutorotate() override { return false; }
  unsigned supportedInterfaceOrientations() override { return ui::InterfaceOrientationMaskPortrait; }

  std::shared_ptr<ui::ScrollView> scrollView() const { return scrollView_; }
  std::shared_ptr<ZarnPageControl> pageControl() const { return pageControl_; }
  const std::vector<std::shared_ptr<ui::View>>& pages() const { return pages_; }
  // The buttons of the panels, in panel order.
  const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }

private:
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ZarnPageControl> pageControl_;
  std::vector<std::shared_ptr<ui::View>> pages_;  // made empty, never filled
  std::vector<std::shared_ptr<ui::Button>> buttons_;
};
