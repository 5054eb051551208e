#pragma once
// Makes the top-level screens and keeps them. Entry index i (0 to 8) names one screen:
//   0 ZarnHomeViewController        3 OriginalsViewController   6 MusicMapViewController
//   1 VideoListViewController       4 PlaylistViewController    7 FriendsViewController
//   2 ArtistViewController          5 MatchesViewController     8 SettingsAndInfoContainerViewController
// Each is made on its first selection, put as the root of a navigation controller of its own and
// kept in slot i of a 20-slot cache until a memory warning flushes it (the one on show survives).
// Slots 9 to 19 never hold a screen; an index outside 0..8 yields nothing.

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/ui/NavigationController.h"

class ZARightSliderDisplayControllerDelegate {
public:
  virtual ~ZARightSliderDisplayControllerDelegate() = default;
  // Show `controller` (the navigation controller of entry `index`).
  virtual void corroborateTheUserSelectedRowInTheLeftMenuTableViewController(
      const std::shared_ptr<ui::ViewController>& controller, unsigned index) = 0;
};

class ZARightSliderDisplayController {
public:
  static constexpr std::size_t kCacheSlots = 20;
  static constexpr unsigned kScreenCount = 9;

  // Hands the entry's navigation controller to the delegate; an entry that yields no screen hands
  // nothing (logged).
  void displayViewControllerForSelectedIndex(unsigned index);
  // The entry's navigation controller, made on first use; null outside 0..8.
  std::shared_ptr<ui::NavigationController> viewControllerForIndex(unsigned index);
  // Empties every slot except the one holding `keep`; logs how many it emptied.
  void flushViewControllerCache(const std::shared_ptr<ui::ViewController>& keep);

  // Kept when it is a navigation controller (nothing reads it).
  void setReferenceToTheRootWhereThisDisplayControllerWillDisplaySomeViewController(
      const std::shared_ptr<ui::ViewController>& controller);
  std::shared_ptr<ui::NavigationController> myRootNavigationController() const { return myRootNavigationController_; }
  void setMyRootNavigationController(std::shared_ptr<ui::NavigationController> nav) {
    myRootNavigationController_ = std::move(nav);
  }
  // The slots (empty until first use; a null entry is an empty slot).
  const std::vector<std::shared_ptr<ui::NavigationController>>& controllerCache() const { return controllerCache_; }
  void setControllerCache(std::vector<std::shared_ptr<ui::NavigationController>> cache) {
    controllerCache_ = std::move(cache);
  }
  std::weak_ptr<ZARightSliderDisplayControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ZARightSliderDisplayControllerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The screen of an entry, made with its plain constructor; null outside 0..8.
  static std::shared_ptr<ui::ViewController> makeScreen(unsigned index);

private:
  std::shared_ptr<ui::NavigationController> myRootNavigationController_;
  std::vector<std::shared_ptr<ui::NavigationController>> controllerCache_;
  std::weak_ptr<ZARightSliderDisplayControllerDelegate> delegate_;
};
