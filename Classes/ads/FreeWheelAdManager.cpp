/*
 * Builds, sends and answers ad requests through the ad client. getAdManager returns one cached
 * manager, built on demand with the network id and server URL of the current test-ad choice.
 * newSetUpContext makes a context and stamps it with the player profile and the device and app
 * key-values. addRequestBasics sets the request mode and capabilities, each submit method adds its
 * own site section, asset or slots, and registerForCompletion hooks the listener before
 * submitRequest. The cached manager, the shared wrapper and the switch observer live in one
 * process-wide AdState guarded by its mutex; flipping the test-ad switch drops the manager, so the
 * next request rebuilds it.
 */
#include "Classes/ads/FreeWheelAdManager.h"

#include <fmt/format.h>

#include <cmath>
#include <mutex>

#include "Classes/analytics/AnalyticsManager.h"
#include "Classes/model/DeviceTraits.h"
#include "Classes/model/Video.h"
#include "Classes/session/ZarnTestUser.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/View.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdManager.h"

namespace {

// Prefixes the Begin and End log lines of getAdManager, setupFWContext and cancelRequest.
constexpr const char* kClassName = "FreeWheelAdManager";
// Passed to every submitRequest below.
constexpr double kRequestTimeout = 5.0;
// The path every ad-server URL ends in; the settings hold the host.
constexpr const char* kServerPath = "/ad/p/1?";
// Serves both as the TV request's playlist_creator value and as its video asset id.
constexpr const char* kTVAssetId = "ZARNTV123456";
// The banner size used when the caller passes 0 by 0.
constexpr int kBannerWidth = 320;
constexpr int kBannerHeight = 48;

// The class's process-wide state: the shared wrapper, the cached ad manager, and the observer
// that drops the manager when the test-ad switch changes.
struct AdState {
  std::mutex mutex;  // the switch's notification may come from any thread
  std::shared_ptr<ads::AdManager> manager;
  ns::ObserverToken switchObserver;
  std::shared_ptr<FreeWheelAdManager> shared;
};

// The state is made on first use, and the switch observer is registered then. The observer holds
// only a weak pointer, so it does not keep the state alive, and it takes the mutex because the
// reset may run on a thread other than the one reading the manager.
AdState& state() {
  static ns::SingletonHolder<AdState> holder([] {
    auto made = std::make_shared<AdState>();
    std::weak_ptr<AdState> weak = made;
    made->switchObserver = ns::NotificationCenter::defaultCenter().addObserver(kZarnTestUserUseTestAdNetworkChanged,
                                                                               [weak](const ns::Notification&) {
                                                                                 if (auto held = weak.lock()) {
                                                                                   std::lock_guard lock(held->mutex);
                                                                                   // Only the cached manager goes; held.shared stays.
                                                                                   // The next getAdManager builds a manager with the
                                                                                   // ids of the new switch position.
                                                                                   held->manager.reset();
                                                                                 }
                                                                               });
    return made;
  });
  return holder.get();
}

std::uint32_t idSetting(const char* key) {
  auto value = ns::Settings::value(key);
  // Only an unsigned number no larger than UINT32_MAX is accepted. A string, a negative number or
  // 5000000000 logs an error and yields 0, which is then sent as the id.
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= UINT32_MAX) {
    return static_cast<std::uint32_t>(value.get<std::uint64_t>());
  }
  ns::logf(ns::LogLevel::Error, "setting {} is not an ad-server id", key);
  return 0;
}

std::uint32_t networkId() {
  // The switch is read on every call, so ids follow the current test-ad choice even while an older
  // manager is still cached.
  return idSetting(FreeWheelAdManager::useTestNetwork() ? "adTestNetworkId" : "adNetworkId");
}

std::string serverURL() {
  // Nothing is inserted between the base and kServerPath: a base "x" gives "x/ad/p/1?".
  return ns::Settings::string(FreeWheelAdManager::useTestNetwork() ? "adTestServerBaseUrl" : "adServerBaseUrl") +
         kServerPath;
}

std::string playerProfile() {
  bool test = FreeWheelAdManager::useTestNetwork();
  // The network id and the profile name are joined by a colon: id 42 and name "p" give "42:p", and
  // an invalid id gives "0:p".
  return fmt::format("{}:{}", idSetting(test ? "adTestNetworkId" : "adNetworkId"),
                     ns::Settings::string(test ? "adTestPlayerProfileName" : "adPlayerProfileName"));
}

std::string infoString(const char* key) {
  // A key missing from the main bundle's info dictionary is converted from an empty Value.
  return ns::stringValue(ns::Bundle::mainBundle().infoDictionary().value(key, ns::Value()));
}

}  // namespace

FreeWheelAdManager& FreeWheelAdManager::sharedInstance() {
  auto& held = state();
  // The wrapper is made lazily under the state's mutex. Its constructor calls state() again, which
  // is already built by then and takes no lock itself.
  std::lock_guard lock(held.mutex);
  if (!held.shared) held.shared = std::make_shared<FreeWheelAdManager>();
  return *held.shared;
}

bool FreeWheelAdManager::useTestNetwork() { return ZarnTestUser::defaultTestUser().useTestAdNetwork(); }

std::shared_ptr<ads::AdManager> FreeWheelAdManager::getAdManager() {
  ns::logf("{}: Begin getAdManager", kClassName);
  ads::setLogLevel(0);
  auto& held = state();
  std::shared_ptr<ads::AdManager> manager;
  {
    std::lock_guard lock(held.mutex);
    manager = held.manager;
  }
  if (!manager) {
    manager = ads::newAdManager();
    // Nothing is cached on failure, so the next call tries again; newSetUpContext passes the null
    // on to its callers.
    if (!manager) {
      ns::log(ns::LogLevel::Error, "the ad client returned no ad manager");
    } else {
      manager->setNetworkId(networkId());
      manager->setServerURL(serverURL());
      manager->disableMyCrashReporter();
      std::lock_guard lock(held.mutex);
      held.manager = manager;
    }
  }
  ns::logf("{}: End getAdManager", kClassName);
  return manager;
}

// Calling state() here makes the switch observer exist as soon as any wrapper does.
FreeWheelAdManager::FreeWheelAdManager() { state(); }

FreeWheelAdManager::~FreeWheelAdManager() = default;

// Any idiom other than tablet counts as phone and picks the phone site sections below.
bool FreeWheelAdManager::is_iPhone() const { return !zarn::DeviceTraits::isTabletIdiom(); }

void FreeWheelAdManager::setupFWContext(const std::shared_ptr<ads::Context>& context) {
  ns::logf("{}: Begin setupContext", kClassName);
  // With a null context, only the Begin line is logged.
  if (!context) return;
  context->setProfile(playerProfile(), std::nullopt, std::nullopt, std::nullopt);
  context->addKeyValue("Device_Type", AnalyticsManager::devicePlatformString());
  context->addKeyValue("SDK_Version", ads::productName() + " " + ads::productVersion());
  // The display name and the short version are joined by a space.
  context->addKeyValue("Application_ID", fmt::format("{} {}", infoString("CFBundleDisplayName"),
                                                     infoString("CFBundleShortVersionString")));
  context->setParameter("renderer.video.clickDetection", "NO", ads::kParameterLevelGlobal);
  ns::logf("{}: End setupContext", kClassName);
}

std::shared_ptr<ads::Context> FreeWheelAdManager::newSetUpContext() {
  auto manager = getAdManager();
  if (!manager) return nullptr;
  auto context = manager->newContext();
  setupFWContext(context);
  return context;
}

void FreeWheelAdManager::addRequestBasics(ads::Context& context,
                                          const std::vector<std::pair<std::string, std::string>>& keyValues,
                                          int requestMode) {
  // Key-values are added in the given order, before the mode and capabilities.
  for (const auto& [key, value] : keyValues) context.addKeyValue(key, value);
  context.setRequestMode(requestMode);
  context.setCapability("checkCompanion", ads::kCapabilityStatusOff);
  context.setCapability("checkTargeting", ads::kCapabilityStatusOff);
}

void FreeWheelAdManager::registerForCompletion(const Listener& controller,
                                               const std::shared_ptr<ads::Context>& context) {
  // A null listener gets no completion observation, yet the caller still submits the request.
  if (!controller) return;
  std::weak_ptr<AdRequestCompletionListener> weak = controller;
  auto registration = ns::NotificationCenter::defaultCenter().addObserver(
      ads::kRequestComplete, ns::bindWeak(weak, &AdRequestCompletionListener::onReqComplete), context.get());
  // When the wrapper is its own listener, it keeps the token so cancelRequest and onReqComplete
  // can end it; any other listener's token is given to the context to keep.
  if (controller.get() == static_cast<AdRequestCompletionListener*>(this)) {
    ownRegistrations_.push_back(std::move(registration));
  } else {
    context->addRegistration(std::move(registration));
  }
}

std::shared_ptr<ads::Context> FreeWheelAdManager::submitAdRequestForVideo(const std::shared_ptr<Video>& video,
                                                                          const Listener& controller,
                                                                          std::shared_ptr<ui::View> baseView) {
  // Without a video no context is made and null comes back, just as when no manager exists.
  if (!video) {
    ns::log(ns::LogLevel::Error, "an ad request for no video is not sent");
    return nullptr;
  }
  auto context = newSetUpContext();
  if (!context) return nullptr;
  // A video with no ISRC sends an empty string both as playlist_creator and as the asset id.
  std::string isrc = video->isrc().value_or("");
  addRequestBasics(*context, {{"playlist_creator", isrc}}, ads::kRequestModeOnDemand);
  context->setSiteSection(is_iPhone() ? "iphone_watchpage" : "ipad_watchpage", ads::kIdTypeCustom, ns::random32(),
                          networkId(), 0);
  std::optional<std::string> location;
  // The stream location is sent only when the video has a current stream URL.
  if (auto url = video->currentStreamURL()) location = url->absoluteString();
  context->setVideoAsset(isrc, ads::kIdTypeCustom, static_cast<double>(video->duration()), ads::kDurationTypeExact,
                         location, 1, ns::random32(), networkId(), idSetting("adVideoAssetFallbackId"));
  // The display base and the completion hook are set before submitRequest, so a completion that
  // arrives at once is already observed.
  context->setVideoDisplayBase(std::move(baseView));
  registerForCompletion(controller, context);
  context->submitRequest(kRequestTimeout);
  return context;
}

std::shared_ptr<ads::Context> FreeWheelAdManager::submitAdRequestForZarnTVWithCurrentProgramName(
    const std::optional<std::string>& programName, const Listener& controller, std::shared_ptr<ui::View> baseView) {
  auto context = newSetUpContext();
  if (!context) return nullptr;
  std::vector<std::pair<std::string, std::string>> keyValues{{"playlist_creator", kTVAssetId}};
  // The program key-value is added only for a non-empty name; nullopt and "" both leave it out.
  if (programName && !programName->empty()) keyValues.emplace_back("zarntv_program", *programName);
  addRequestBasics(*context, keyValues, ads::kRequestModeLive);
  const std::string siteSection = is_iPhone() ? "zarntv_iphone" : "zarntv_ipad";
  context->setRequestDuration(30.0);
  // The one temporal slot asked for here is a pre-roll at time position 0, the class that
  // AdSlotQueue::take collects.
  context->addTemporalSlot(siteSection, "preroll", 0, std::nullopt, 0, 30.0, 30.0, std::nullopt, std::nullopt);
  context->setSiteSection(siteSection, ads::kIdTypeCustom, ns::random32(), networkId(), 0);
  // The channel asset is sent with variable duration 0 and current time position 0.
  context->setVideoAsset(kTVAssetId, ads::kIdTypeCustom, 0, ads::kDurationTypeVariable, std::nullopt, 1, ns::random32(),
                         networkId(), idSetting("adVideoAssetFallbackId"));
  context->setVideoAssetCurrentTimePosition(0);
  context->setVideoDisplayBase(std::move(baseView));
  registerForCompletion(controller, context);
  context->submitRequest(kRequestTimeout);
  return context;
}

std::shared_ptr<ads::Context> FreeWheelAdManager::submitAdRequestForBannerWithSSID(const std::string& siteSectionId,
                                                                                   const Listener& controller,
                                                                                   const ns::Value& params) {
  // Forwards with a 0 by 0 size, which selects the default banner size.
  return submitAdRequestForBannerWithSSID(siteSectionId, ui::Size{0, 0}, controller, params);
}

std::shared_ptr<ads::Context> FreeWheelAdManager::submitAdRequestForBannerWithSSID(const std::string& siteSectionId,
                                                                                   ui::Size size,
                                                                                   const Listener& controller,
                                                                                   const ns::Value& params) {
  auto context = newSetUpContext();
  if (!context) return nullptr;
  addRequestBasics(*context, {}, ads::kRequestModeOnDemand);
  context->setSiteSection(siteSectionId, ads::kIdTypeCustom, ns::random32(), networkId(), 0);
  // Only both zero selects the default, so {0, 50} keeps width 0. Other sizes are rounded: 300.4
  // by 49.6 gives 300 by 50.
  bool defaultSize = size.width == 0 && size.height == 0;
  context->addSiteSectionNonTemporalSlot(
      siteSectionId, std::nullopt, defaultSize ? kBannerWidth : static_cast<int>(std::lround(size.width)),
      defaultSize ? kBannerHeight : static_cast<int>(std::lround(size.height)), std::nullopt, true, 0, std::nullopt,
      std::nullopt, {{320, 45}, {320, 50}, {300, 48}, {300, 50}});
  // Extra key-values come only from an object, each value converted to a string; any other params
  // are ignored.
  if (params.is_object()) {
    for (const auto& [key, value] : params.items()) context->addKeyValue(key, ns::stringValue(value));
  }
  registerForCompletion(controller, context);
  context->submitRequest(kRequestTimeout);
  return context;
}

void FreeWheelAdManager::cancelRequest() {
  ns::logf("{}: Begin cancelRequest", kClassName);
  // Ends only the wrapper's own completion observations; tokens given to contexts stay, and
  // nothing else is done to the request here.
  ownRegistrations_.clear();
  ns::logf("{}: End cancelRequest", kClassName);
}

void FreeWheelAdManager::onReqComplete(const ns::Notification& notification) {
  // Cleared first, so the wrapper hears one completion per request, and the observation ends even
  // when no delegate remains.
  ownRegistrations_.clear();
  auto delegate = delegate_.lock();
  // An error key in userInfo means failure whatever else it holds; only when it is absent are ads
  // played.
  if (notification.userInfo.is_object() && notification.userInfo.contains(ads::kErrorKey)) {
    ns::logf("ad request failed! {}", ns::stringValue(notification.userInfo[std::string(ads::kErrorKey)]));
    if (delegate) delegate->adRequestFailed();
    return;
  }
  if (delegate) delegate->playAds(freewheelAdContext_);
}

void FreeWheelAdManager::onSlotComplete(const ns::Notification& notification) {
  if (notification.userInfo.is_object() && notification.userInfo.contains(ads::kErrorKey)) {
    ns::logf("ad request failed! {}", ns::stringValue(notification.userInfo[std::string(ads::kErrorKey)]));
  }
  // The delegate hears of every slot completion, with or without an error; the error is only
  // logged.
  if (auto delegate = delegate_.lock()) delegate->onSlotComplete(freewheelAdContext_);
}
