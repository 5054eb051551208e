/*
 * Turns a menu entry index into its top-level screen, wrapped in a navigation controller, and
 * hands it to the delegate for display. viewControllerForIndex sizes the cache on first use and
 * fills each slot on its first selection. flushViewControllerCache releases every cached
 * controller except the one on show.
 */
#include "Classes/application/menu/ZARightSliderDisplayController.h"

#include <fmt/format.h>

#include "Classes/account/SettingsAndInfoContainerViewController.h"
#include "Classes/browse/ArtistViewController.h"
#include "Classes/browse/MusicMapViewController.h"
#include "Classes/browse/OriginalsViewController.h"
#include "Classes/browse/VideoListViewController.h"
#include "Classes/browse/ZarnHomeViewController.h"
#include "Classes/playlists/FriendsViewController.h"
#include "Classes/playlists/MatchesViewController.h"
#include "Classes/playlists/PlaylistViewController.h"
#include "platform/foundation/Log.h"
#include "platform/ui/View.h"

// Each call builds a new screen; keeping it is viewControllerForIndex's job.
std::shared_ptr<ui::ViewController> ZARightSliderDisplayController::makeScreen(unsigned index) {
  switch (index) {
    case 0:
      return ZarnHomeViewController::create();
    case 1:
      return VideoListViewController::create();
    case 2:
      return ArtistViewController::create();
    case 3:
      return OriginalsViewController::create();
    case 4:
      return PlaylistViewController::create();
    case 5:
      return MatchesViewController::create();
    case 6:
      return MusicMapViewController::create();
    case 7:
      return FriendsViewController::create();
    case 8:
      return SettingsAndInfoContainerViewController::create();
    default:
      return nullptr;
  }
}

// A null result (index 9 or above) is only logged. An expired delegate drops the controller, which
// stays cached all the same.
void ZARightSliderDisplayController::displayViewControllerForSelectedIndex(unsigned index) {
  auto controller = viewControllerForIndex(index);
  if (!controller) {
    ns::logf(ns::LogLevel::Warning, "***ZARightSliderDisplayController: no screen for entry {}", index);
    return;
  }
  if (auto delegate = delegate_.lock()) {
    delegate->corroborateTheUserSelectedRowInTheLeftMenuTableViewController(controller, index);
  }
}

std::shared_ptr<ui::NavigationController> ZARightSliderDisplayController::viewControllerForIndex(unsigned index) {
  // The first call sizes the cache to 20 null slots. A cache emptied through setControllerCache is
  // resized the same way.
  if (controllerCache_.empty()) controllerCache_.resize(kCacheSlots);
  if (index >= controllerCache_.size()) return nullptr;
  auto& slot = controllerCache_[index];
  // Index 12 passes the size check but fails this one, so slots 9 to 19 stay null. A null screen
  // leaves the slot empty for the next try.
  if (!slot && index < kScreenCount) {
    if (auto screen = makeScreen(index)) slot = ui::NavigationController::create(screen);
  }
  return slot;
}

void ZARightSliderDisplayController::flushViewControllerCache(const std::shared_ptr<ui::ViewController>& keep) {
  int flushed = 0;
  for (auto& slot : controllerCache_) {
    // Slots are compared by address, so the slot holding `keep` survives. Resetting the others
    // drops only the cache's reference.
    if (slot && slot != keep) {
      slot.reset();
      ++flushed;
    }
  }
  ns::logf("\nDone flushing {} view controllers.\n\n", flushed);
}

void ZARightSliderDisplayController::setReferenceToTheRootWhereThisDisplayControllerWillDisplaySomeViewController(
    const std::shared_ptr<ui::ViewController>& controller) {
  // A non-navigation controller leaves the field null and logs its dynamic type name, or "nil" for
  // a null pointer.
  myRootNavigationController_ = std::dynamic_pointer_cast<ui::NavigationController>(controller);
  if (!myRootNavigationController_) {
    std::string actualType = "nil";
    if (controller) {
      const ui::ViewController& given = *controller;
      actualType = ui::demangle(typeid(given));
    }
    ns::logf(
        " ...... Root Controller Has NOT been set because it's not of a speficied class: Actual type is <{}> ......",
        actualType);
  }
}
