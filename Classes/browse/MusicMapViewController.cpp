/*
 * Runs the music map screen: a hybrid map with the user's dot and one pin, and the callout above
 * that pin filled with what is trending in the visible region. Fresh location fixes keep the
 * session's location current. The first fresh fix after each load also zooms in and drops a pin.
 * Adding a pin view, or a pin-moved notification, starts a trending request; showLoading comes
 * first, and trendArrived or trendFailed finishes it. The bookmarks button presents the preset
 * picker. A chosen place clears the pins and runs two delayed map animations; the second adds a
 * new pin, which loads trending again. The radar and callout are subviews of the latest pin view,
 * which draggablePinView_ records.
 */
#include "Classes/browse/MusicMapViewController.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/api/CatalogueRequests.h"
#include "Classes/api/ZarnApiWrapper.h"
#include "Classes/api/ZarnRequest.h"
#include "Classes/browse/Location.h"
#include "Classes/browse/MusicMapRequests.h"
#include "Classes/browse/VideoViewController.h"
#include "Classes/interface/MapHelpers.h"
#include "Classes/model/Video.h"
#include "Classes/screens/BaseScreenHost.h"
#include "Classes/session/ZMSession.h"
#include "Classes/shell/RootNavigationController.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/shell/ZarnAlertManager.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewAnimations.h"
#include "platform/vendor/usage/UsageAnalytics.h"

namespace {

constexpr const char* kMapNavigationBarImage = "Nav_Bar_3_0.png";
constexpr const char* kPickerNavigationBarImage = "navbar_background.png";
constexpr const char* kRadarImage = "Map_Radar.png";

void setNetworkIndicator(bool visible) {
  ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(visible);
}

}  // namespace

MusicMapViewController::~MusicMapViewController() {
  // Stops updates that are still running when the screen is destroyed without having disappeared.
  if (locationManager_) locationManager_->stopUpdatingLocation();
}

// ----- Lifecycle -----------------------------------------------------------------------------------

void MusicMapViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // Set on every load so the first fresh fix recentres and pins, even when the session already
  // holds a location.
  first_ = true;
  const auto self = ns::weakFrom(this);

  // The map covers the whole view, on the tablet's wider screen as well.
  mapView_ = ui::MapView::create({0, 0, view()->bounds().width(), view()->bounds().height()});
  mapView_->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
  mapView_->setMapType(ui::MapType::Hybrid);
  mapView_->setDelegate(self);
  view()->addSubview(mapView_);
  mapView_->setShowsUserLocation(true);

  locationManager_ = sys::LocationManager::create();
  locationManager_->setDelegate(self);
  locationManager_->setDesiredAccuracy(sys::kLocationAccuracyBest);

  auto bookmarks = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Bookmarks, this,
                                                     ns::bindWeak(self, &MusicMapViewController::openLocationSelector));
  bookmarks->setTintColor(ui::Color::rgb255(77, 77, 77, 1));
  navigationItem()->setRightBarButtonItem(bookmarks);

  // The callout sits above the pin, in the coordinates of whichever pin view carries it.
  mapInfo_ = MapInfoCallout::create(MapInfoCallout::kFrame, self);
  // The centre is (7, 3 - 158 / 2) = (7, -76), in the pin view's coordinates. The callout's frame
  // origin is therefore (-128.5, -155), above the pin.
  mapInfo_->setCenter({7, 3 - MapInfoCallout::kFrame.height() / 2});
  const ui::Rect placed = mapInfo_->frame();
  // ceil snaps the half-point origin to whole points, so -128.5 becomes -128.
  mapInfo_->setFrame({std::ceil(placed.x()), std::ceil(placed.y()), placed.width(), placed.height()});

  setTitle(ns::localizedString("Explore_MusicMapsButton_Text"));

  // Each move of the dragged pin reloads trending for the map's current region.
  pinMovedObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      ui::kPinCoordinateDidChangeNotification, ns::bindWeak(self, &MusicMapViewController::onPinMoved));
}

void MusicMapViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  if (const auto nav = navigationController()) {
    nav->navigationBar()->setBackgroundImage(ui::Image::imageNamed(kMapNavigationBarImage));
  }
  auto& center = ns::NotificationCenter::defaultCenter();
  const auto self = ns::weakFrom(this);
  // These observers are made on each appear and reset on each disappear, so at most this one pair
  // is live. An open menu blocks touches on the map until it closes.
  menuClosedObserver_ = center.addObserver(kLeftMenuClosedNotification, [self](const ns::Notification&) {
    if (auto screen = self.lock()) screen->view()->setUserInteractionEnabled(true);
  });
  menuOpenedObserver_ = center.addObserver(kLeftMenuExpendedNotification, [self](const ns::Notification&) {
    if (auto screen = self.lock()) screen->view()->setUserInteractionEnabled(false);
  });
  ui::Application::sharedApplication().setStatusBarHidden(false, true);
}

void MusicMapViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  auto& analytics = AnalyticsManager::defaultManager();
  analytics.logOpen("musicMaps");
  analytics.logOpenMusicMap();
  // Moves the map's logo to kLogoY when one is found; otherwise nothing changes.
  if (const auto logo = zarn::googleLogo(*mapView_)) {
    const ui::Rect frame = logo->frame();
    logo->setFrame({frame.x(), kLogoY, frame.width(), frame.height()});
  }
  // With location services off, the alert shows every time the screen appears.
  if (sys::LocationManager::locationServicesEnabled()) {
    locationManager_->startUpdatingLocation();
    mapView_->setShowsUserLocation(true);
  } else {
    showLocationAlert();
  }
  BaseScreenHost::current()->hideQXAlertModalView();
}

void MusicMapViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // viewDidAppear restarts updates and the user dot.
  locationManager_->stopUpdatingLocation();
  mapView_->setShowsUserLocation(false);
}

void MusicMapViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  menuClosedObserver_.reset();
  menuOpenedObserver_.reset();
}

void MusicMapViewController::viewDidUnload() {
  ui::ViewController::viewDidUnload();
  // After this, the steps that check mapView_ or mapInfo_ for null skip their work.
  mapView_.reset();
  mapInfo_.reset();
}

// ----- Location ------------------------------------------------------------------------------------

void MusicMapViewController::locationManagerDidUpdateToLocation(sys::LocationManager&, const sys::LocationFix& fix,
                                                                const std::optional<sys::LocationFix>&) {
  const ui::Coordinate coordinate{fix.latitude, fix.longitude};
  // The map's user dot follows every fix, including stale ones, before the freshness check.
  if (mapView_) mapView_->reportUserLocation(coordinate);
  // Whole seconds between the fix and now, either way: a fix 5 s old (or ahead) is stale.
  const auto age = std::chrono::duration_cast<std::chrono::seconds>(fix.timestamp - ns::Clock::current().now());
  if (std::abs(age.count()) > kFreshestFixSeconds) return;

  auto& session = ZMSession::sharedInstance();
  // A fresh fix zooms and pins on the first fix after load, or whenever the session has no
  // location yet. The new pin reaches mapViewDidAddAnnotationViews, which selects it and loads
  // trending.
  if (!session.location() || first_) {
    first_ = false;
    // Turned off by trendArrived or trendFailed.
    setNetworkIndicator(true);
    if (mapView_) {
      mapView_->setRegion({coordinate, kFixSpanDegrees, kFixSpanDegrees}, true);
      mapView_->addAnnotation(std::make_shared<ui::Annotation>(coordinate));
    }
    usage::SessionAnalytics::sharedInstance().setLatitude(fix.latitude, fix.longitude,
                                                          static_cast<float>(fix.horizontalAccuracy),
                                                          static_cast<float>(fix.verticalAccuracy));
  }
  // Stored after the check, so the check sees the session's earlier value.
  session.setLocation(ZMLocation{fix.latitude, fix.longitude});
}

void MusicMapViewController::locationManagerDidFailWithError(sys::LocationManager&, int code) {
  // Only a denial alerts; other error codes are ignored.
  if (code == sys::kLocationErrorDenied) showLocationAlert();
}

void MusicMapViewController::showLocationAlert() {
  ui::AlertView::create(ns::localizedString("music_map_no_loc_service_alert_title"),
                        ns::localizedString("music_map_no_loc_service_alert_msg"), ns::weakFrom(this),
                        ns::localizedString("alert_button_ok"))
      ->show();
}

// ----- Pins ----------------------------------------------------------------------------------------

std::shared_ptr<ui::AnnotationView> MusicMapViewController::mapViewViewForAnnotation(
    ui::MapView& map, const std::shared_ptr<ui::Annotation>& annotation) {
  // The user's own dot keeps the map's default view.
  if (annotation == map.userLocation()) return nullptr;
  auto view = map.dequeueReusableAnnotationViewWithIdentifier(kPinIdentifier);
  // A reused pin view comes without the radar and callout of its last pin.
  if (view) {
    // The subview list is copied first, because removing subviews changes it while it is walked.
    for (const auto& subview : std::vector(view->subviews())) subview->removeFromSuperview();
    view->setAnnotation(annotation);
  } else {
    view = ui::DraggablePinAnnotationView::create(annotation, kPinIdentifier,
                                                  std::static_pointer_cast<ui::MapView>(map.shared_from_this()));
  }
  // Always the latest view handed out; popInRadar starts the radar from its origin.
  draggablePinView_ = view;
  return view;
}

void MusicMapViewController::mapViewDidAddAnnotationViews(
    ui::MapView& map, const std::vector<std::shared_ptr<ui::AnnotationView>>& views) {
  for (const auto& view : views) {
    if (!view || view->annotation() == map.userLocation()) continue;
    // Each user-placed view in the batch takes the radar and callout and starts a request. With
    // several views, the last one keeps the callout, and its request replaces the earlier ones.
    selectInitialAnnotation(view);
    loadNewData(zarn::convertRegionToMapbounds(map.region()));
  }
}

void MusicMapViewController::selectInitialAnnotation(const std::shared_ptr<ui::AnnotationView>& view) {
  // The old radar is dropped so only one exists, on whichever pin was selected last.
  if (radarImage_) radarImage_->removeFromSuperview();
  radarImage_ = ui::ImageView::create();
  radarImage_->setImage(ui::Image::imageNamed(kRadarImage));
  radarImage_->setAlpha(kRadarAlpha);
  // Index 0 puts the radar beneath the pin's own image.
  view->insertSubview(radarImage_, 0);
  popInRadar();
  // The single callout moves from the previous pin view to this one.
  mapInfo_->removeFromSuperview();
  view->addSubview(mapInfo_);
  if (mapView_) mapView_->selectAnnotation(view->annotation(), true);
}

void MusicMapViewController::popInRadar() {
  ui::fadeIn(mapInfo_, kCalloutFadeDuration);
  if (!radarImage_) return;
  radarImage_->setHidden(false);
  const ui::Point origin = draggablePinView_ ? draggablePinView_->frame().origin : ui::Point{};
  // The radar starts as an empty rect at the pin view's origin and grows to kRadarFrame over
  // kRadarGrowDuration.
  radarImage_->setFrame({origin.x, origin.y, 0, 0});
  ui::View::animateWithDuration(kRadarGrowDuration, [radar = radarImage_] { radar->setFrame(kRadarFrame); });
}

void MusicMapViewController::mapViewDidSelectAnnotationView(ui::MapView&, ui::AnnotationView&) {
  // Pops in only a hidden callout, so reselecting a visible one replays nothing.
  if (mapInfo_ && mapInfo_->isHidden()) ui::popIn(mapInfo_, kCalloutPopInDuration);
}

void MusicMapViewController::mapViewDidDeselectAnnotationView(ui::MapView&, ui::AnnotationView&) {
  if (mapInfo_) ui::popOut(mapInfo_, kCalloutPopOutDuration);
}

void MusicMapViewController::addAnnotation(const std::shared_ptr<ui::Annotation>& annotation) {
  // Pins are replaced, not stacked: every annotation except the user's dot goes first.
  removeAllAnnotations();
  if (mapView_) mapView_->addAnnotation(annotation);
}

void MusicMapViewController::removeAllAnnotations() {
  if (!mapView_) return;
  std::vector<std::shared_ptr<ui::Annotation>> pins;
  for (const auto& annotation : mapView_->annotations()) {
    if (annotation != mapView_->userLocation()) pins.push_back(annotation);
  }
  mapView_->removeAnnotations(pins);
}

void MusicMapViewController::onPinMoved(const ns::Notification&) {
  AnalyticsManager::defaultManager().logEvent("musicMaps_pin_moved");
  refreshData();
}

// ----- Trending ------------------------------------------------------------------------------------

void MusicMapViewController::refreshData() {
  // Uses the visible region, not the pin's spot.
  if (mapView_) loadNewData(zarn::convertRegionToMapbounds(mapView_->region()));
}

void MusicMapViewController::loadNewData(const MapBounds& bounds) {
  // showLoading clears the rows before the request starts, so no old list shows while it runs.
  mapInfo_->showLoading();
  loadTrendAsync(bounds);
  popInRadar();
}

void MusicMapViewController::loadTrendAsync(const MapBounds& bounds) {
  // Only the latest request may fill the callout: replacing the handle cancels the one before it.
  auto request = ZarnRequest::create();
  request->setReleaseWhenFinished(true);
  request->setUrl(
      ns::URL::parse(zarn::musicmap::trendingUrl(ZarnApiWrapper::sharedInstance().apiMusicMapsBaseUrl(), bounds)));
  const auto self = ns::weakFrom(this);
  request->setSucceededBlock(ns::bindWeak(self, &MusicMapViewController::trendArrived));
  request->setErrorBlock(ns::bindWeak(self, &MusicMapViewController::trendFailed));
  trendingRequest_ = request->start();
}

void MusicMapViewController::trendArrived(const ns::Value& result) {
  // The callout decides whether the videos count as too few.
  if (mapInfo_) mapInfo_->loadNewData(catalogue::videosOf(result));
  setNetworkIndicator(false);
}

void MusicMapViewController::trendFailed(const zarn::Error&) {
  // The callout is left as showLoading set it, with the spinner running.
  zarn::ZarnAlertManager::defaultManager().showRequestFailedAlert();
  setNetworkIndicator(false);
}

// ----- The popular-here list and the picker --------------------------------------------------------

void MusicMapViewController::detailButtonClicked() {
  AnalyticsManager::defaultManager().logMusicMapCityInfo();
  auto list = VideoViewController::create();
  list->setRenderingMode(VideoViewController::kRenderingModePopularHere);
  // The list's own copy: later replies here do not change it, and its pages do not come back.
  list->setArrayOfVideos({{0, mapInfo_ ? mapInfo_->entities() : std::vector<std::shared_ptr<Video>>{}}});
  // Without a navigation controller, the list is built but never shown.
  if (const auto nav = navigationController()) nav->pushViewController(list, true);
}

void MusicMapViewController::openLocationSelector() {
  auto picker = LocationListViewController::create();
  picker->setDelegate(ns::weakFrom(this));
  auto nav = zarn::RootNavigationController::create(picker);
  nav->navigationBar()->setBarStyle(ui::BarStyle::Black);
  picker->setTitle(ns::localizedString("location_select_title"));
  const auto self = ns::weakFrom(this);
  auto cancel = ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Cancel, this,
                                                  ns::bindWeak(self, &MusicMapViewController::closeModal));
  cancel->setStyle(ui::BarButtonItemStyle::Bordered);
  picker->navigationItem()->setLeftBarButtonItem(cancel);
  nav->navigationBar()->setBackgroundImage(ui::Image::imageNamed(kPickerNavigationBarImage));
  // Presented from the navigation controller when there is one, so the picker covers its bar.
  if (const auto host = navigationController()) {
    host->presentViewController(nav, true);
  } else {
    presentViewController(nav, true);
  }
}

void MusicMapViewController::closeModal() { dismissViewControllerAnimated(true); }

void MusicMapViewController::locationListControllerDidChooseLocation(LocationListViewController&,
                                                                     const std::shared_ptr<Location>& location) {
  if (!location) return;
  // The pins are cleared before the checks below. If a current-location choice finds no session
  // location, it ends here with no pin and the title unchanged.
  removeAllAnnotations();
  if (location->index() != 0) setTitle(location->name());
  // Index 0 is the current-location entry. Its coordinate comes from the session, and its viewport
  // and bounds become a square of ±kCurrentLocationHalfSpan around it. With a half span of 1,
  // latitude 40 gives 39 to 41.
  if (location->index() == 0) {
    const auto& here = ZMSession::sharedInstance().location();
    if (!here) return;
    location->setLatitude(here->latitude);
    location->setLongitude(here->longitude);
    const MapBounds square{static_cast<float>(here->latitude - kCurrentLocationHalfSpan),
                           static_cast<float>(here->latitude + kCurrentLocationHalfSpan),
                           static_cast<float>(here->longitude - kCurrentLocationHalfSpan),
                           static_cast<float>(here->longitude + kCurrentLocationHalfSpan)};
    location->setViewport(square);
    location->setBounds(square);
    setTitle(ns::localizedString("music_map_current_loc"));
  }
  // Neither step is cancelled by a later choice; both end with the screen.
  const auto self = ns::weakFrom(this);
  // Each step reads the location when it fires. The place step adds a pin, and that pin loads
  // trending through mapViewDidAddAnnotationViews.
  ns::dispatchAfter(kWorldStepDelay, ns::bindWeak(self, &MusicMapViewController::animateToWorld, location));
  ns::dispatchAfter(kPlaceStepDelay, ns::bindWeak(self, &MusicMapViewController::animateToPlace, location));
}

void MusicMapViewController::animateToWorld(const std::shared_ptr<Location>& location) {
  if (!mapView_) return;
  const ui::Coordinate now = mapView_->centerCoordinate();
  // The midpoint of the current centre and the place: from (0, 0) toward (40, 20), the map frames
  // (20, 10) at the world span.
  const ui::Coordinate middle{(now.latitude + location->latitude()) / 2, (now.longitude + location->longitude()) / 2};
  mapView_->setRegion({middle, kWorldSpanDegrees, kWorldSpanDegrees}, true);
}

void MusicMapViewController::animateToPlace(const std::shared_ptr<Location>& location) {
  if (!mapView_) return;
  const MapBounds& viewport = location->viewport();
  // A viewport from 24.8 to 25.4 in latitude gives a span of 0.6. The region is centred on the
  // place's coordinate, not on the viewport's middle.
  const float latitudeSpan = std::fabs(viewport.northBound - viewport.southBound);
  const float longitudeSpan = std::fabs(viewport.eastBound - viewport.westBound);
  mapView_->setRegion({location->coordinate(), latitudeSpan, longitudeSpan}, true);
  const std::string title = location->index() != 0 ? location->name() : ns::localizedString("music_map_current_loc");
  auto pin = std::make_shared<ui::Annotation>(location->coordinate(), title);
  // {:f} prints six decimal places, so 25.2 becomes "25.200000".
  pin->setSubtitle(fmt::format("{:f} {:f}", pin->coordinate().latitude, pin->coordinate().longitude));
  // Clears every other pin first; the new pin is then selected and loads trending.
  addAnnotation(pin);
}
