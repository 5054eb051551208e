#pragma once
// The music map (menu entry 6): a hybrid map with the user's position and one pin, and above the
// pin a callout listing up to ten videos trending inside the map's visible region. The list is
// asked for whenever a pin is placed (the first accepted location fix, a preset place) or dropped
// after a drag; only the latest request's reply fills the callout. A touch on the filled callout
// opens the popular-here list; the bookmarks button opens the preset-place picker, whose choice
// flies the map out to a world view (after 0.3 s) and then to the place with a new pin (after
// 1.8 s). Each used location fix (less than 5 s old) becomes the session's last known location.
//
// Observers and delayed steps end with the screen. Main thread only.

#include <memory>
#include <optional>

#include "Classes/api/RequestTask.h"
#include "Classes/api/ZarnError.h"
#include "Classes/browse/LocationListViewController.h"
#include "Classes/browse/MapBounds.h"
#include "Classes/browse/MapInfoCallout.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/system/LocationManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/DraggablePin.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/MapView.h"
#include "platform/ui/ViewController.h"

class Location;

class MusicMapViewController : public ui::ViewController,
                               public ui::MapViewDelegate,
                               public sys::LocationManagerDelegate,
                               public LocationListControllerDelegate,
                               public ui::AlertViewDelegate {
public:
  static constexpr const char* kPinIdentifier = "PinIdentifier";
  // A fix this many whole seconds old (or ahead) is still used.
  static constexpr long kFreshestFixSeconds = 4;
  static constexpr double kFixSpanDegrees = 0.5;
  static constexpr double kLogoY = 338;
  static inline const ui::Rect kRadarFrame{-141, -115, 301, 301};
  static constexpr double kRadarAlpha = 0.8;
  static constexpr double kRadarGrowDuration = 0.5;
  static constexpr double kCalloutFadeDuration = 0.6;
  static constexpr double kCalloutPopInDuration = 0.3;
  static constexpr double kCalloutPopOutDuration = 0.2;
  // The square shown around the user's own position when it is chosen from the picker.
  static constexpr double kCurrentLocationHalfSpan = 0.3;
  static constexpr double kWorldStepDelay = 0.3;
  static constexpr double kPlaceStepDelay = 1.8;
  static constexpr double kWorldSpanDegrees = 90;

  MusicMapViewController() = default;
  ~MusicMapViewController() override;
  static std::shared_ptr<MusicMapViewController> create() { return std::make_shared<MusicMapViewController>(); }

  std::shared_ptr<ui::MapView> mapView() const { return mapView_; }
  std::shared_ptr<sys::LocationManager> locationManager() const { return locationManager_; }
  std::shared_ptr<MapInfoCallout> mapInfo() const { return mapInfo_; }
  std::shared_ptr<ui::ImageView> radarImage() const { return radarImage_; }
  std::shared_ptr<ui::AnnotationView> draggablePinView() const { return draggablePinView_; }
  bool isFirst() const { return first_; }

  // Lifecycle.
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewDidUnload() override;

  // What the callout and the picker ask of the screen.
  void detailButtonClicked();
  void openLocationSelector();
  void closeModal();
  void locationListControllerDidChooseLocation(LocationListViewController& controller,
                                               const std::shared_ptr<Location>& location) override;
  void animateToWorld(const std::shared_ptr<Location>& location);
  void animateToPlace(const std::shared_ptr<Location>& location);
  // Removes every pin, then adds this one.
  void addAnnotation(const std::shared_ptr<ui::Annotation>& annotation);
  // Every annotation but the user's position.
  void removeAllAnnotations();

  // The trending list of the map's visible region: the callout loads, the request goes out.
  void refreshData();
  void loadNewData(const MapBounds& bounds);

  // Map.
  std::shared_ptr<ui::AnnotationView> mapViewViewForAnnotation(
      ui::MapView& map, const std::shared_ptr<ui::Annotation>& annotation) override;
  void mapViewDidAddAnnotationViews(ui::MapView& map,
                                    const std::vector<std::shared_ptr<ui::AnnotationView>>& views) override;
  void mapViewDidSelectAnnotationView(ui::MapView& map, ui::AnnotationView& view) override;
  void mapViewDidDeselectAnnotationView(ui::MapView& map, ui::AnnotationView& view) override;

  // Location.
  void locationManagerDidUpdateToLocation(sys::LocationManager& manager, const sys::LocationFix& fix,
                                          const std::optional<sys::LocationFix>& previous) override;
  void locationManagerDidFailWithError(sys::LocationManager& manager, int code) override;

private:
  void showLocationAlert();
  void selectInitialAnnotation(const std::shared_ptr<ui::AnnotationView>& view);
  void popInRadar();
  void loadTrendAsync(const MapBounds& bounds);
  void trendArrived(const ns::Value& result);
  void trendFailed(const zarn::Error& error);
  void onPinMoved(const ns::Notification& notification);

  std::shared_ptr<ui::MapView> mapView_;
  std::shared_ptr<sys::LocationManager> locationManager_;
  std::shared_ptr<MapInfoCallout> mapInfo_;
  std::shared_ptr<ui::ImageView> radarImage_;
  std::shared_ptr<ui::AnnotationView> draggablePinView_;
  bool first_ = false;

  ns::ObserverToken pinMovedObserver_;
  ns::ObserverToken menuClosedObserver_;
  ns::ObserverToken menuOpenedObserver_;
  // The trending request on its way: a newer one replaces (and cancels) it, and so does the
  // screen's end.
  zarn::RequestTask trendingRequest_;
};
