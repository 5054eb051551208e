#include "Classes/tv/ZarnTVCoordinator.h"

#include "Classes/api/ZMRequest.h"
#include "Classes/model/TimeHelpers.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

namespace {

constexpr std::string_view kHLSName = "HTTP Live Streaming";
constexpr std::string_view kSmoothName = "SmoothStreaming";
constexpr std::string_view kWifiMarker = "_500_wifi";
// The error of a renditions reply that names no stream this client may open.
constexpr std::int64_t kNoStreamCode = -2;

bool hasStarted(const ns::Value& show, ns::WallTime now) {
  const auto text = show.is_object() ? ns::stringForKey(show, "starttime") : std::nullopt;
  const auto start = text ? zarn::getDateFromUTCString(*text) : std::nullopt;
  return start && *start <= now;
}

std::string withoutWifiMarker(std::string url) {
  for (auto at = url.find(kWifiMarker); at != std::string::npos; at = url.find(kWifiMarker, at)) {
    url.erase(at, kWifiMarker.size());
  }
  return url;
}

}  // namespace

ZarnTVCoordinator& ZarnTVCoordinator::defaultCoordinator() {
  static ns::SingletonHolder<ZarnTVCoordinator> holder;
  static std::weak_ptr<ZarnTVCoordinator> started;
  auto coordinator = holder.shared();
  // The holder may be reset between tests: a new coordinator starts once, like the first.
  if (started.lock() != coordinator) {
    started = coordinator;
    coordinator->start();
  }
  return *coordinator;
}

void ZarnTVCoordinator::start() {
  restartScheduleUpdateTimer();
  updateStreamUrlWithCompletionHandler(nullptr);
  std::weak_ptr<ZarnTVCoordinator> weak = weak_from_this();
  didBecomeActive_ = ns::NotificationCenter::defaultCenter().addObserver(ui::UIApplicationDidBecomeActiveNotification,
                                                                         [weak](const ns::Notification&) {
                                                                           if (auto self = weak.lock())
                                                                             self->enterForeground();
                                                                         });
}

bool ZarnTVCoordinator::isZarnTVLegit() const {
  const auto country = ZMSession::sharedInstance().countryCode();
  return country == "US" || country == "CA";
}

ns::Value ZarnTVCoordinator::remainingShows(const ns::Value& shows, ns::WallTime now) {
  ns::Value remaining = ns::Value::array();
  if (!shows.is_array()) return remaining;
  // Each start is read once: a show is dropped when the one after it has started too.
  std::vector<bool> started;
  started.reserve(shows.size());
  for (const auto& show : shows) started.push_back(hasStarted(show, now));
  for (std::size_t i = 0; i < shows.size(); ++i) {
    if (!(started[i] && i + 1 < shows.size() && started[i + 1])) remaining.push_back(shows[i]);
  }
  return remaining;
}

void ZarnTVCoordinator::refetchTVScheduleWithSuccessBlock(ScheduleSuccess success, ScheduleFailure failure) {
  auto request = ZMRequest::requestWithRelativeURL("/v1/featured/tvschedule.json");
  std::weak_ptr<ZarnTVCoordinator> weak = weak_from_this();
  request->startAsyncWithCompletion(
      [weak, success, failure](const ns::Value& result) {
        if (auto self = weak.lock()) self->scheduleFetched(result, success, failure);
      },
      [weak, failure](const zarn::Error& error) {
        ns::logf(ns::LogLevel::Warning, "TV schedule request failed: {}", error.localizedDescription().value_or(""));
        if (weak.lock() && failure) failure();
      });
}

void ZarnTVCoordinator::scheduleFetched(const ns::Value& result, const ScheduleSuccess& success,
                                        const ScheduleFailure& failure) {
  const ns::Value* shows = result.is_array() && !result.empty() ? ns::member(result.front(), "shows") : nullptr;
  if (!shows || !shows->is_array() || shows->empty()) {
    ns::log(ns::LogLevel::Warning, "TV schedule reply holds no shows");
    if (failure) failure();
    return;
  }
  const ns::Value remaining = remainingShows(*shows, ns::Clock::current().now());
  saveSchedule(remaining);
  ns::logf(ns::LogLevel::Debug, "TV schedule stored: {} shows", remaining.size());
  ns::NotificationCenter::defaultCenter().post(kZarnTVScheduleUpdatedNotification);
  if (!success) return;
  Shows records;
  for (const auto& show : remaining) {
    if (auto record = ZarnTVShow::initFromDictionary(show)) records.push_back(std::move(record));
  }
  success(records);
}

void ZarnTVCoordinator::restartScheduleUpdateTimer() {
  scheduleUpdateTimer_.invalidate();
  std::weak_ptr<ZarnTVCoordinator> weak = weak_from_this();
  refetchTVScheduleWithSuccessBlock(
      [weak](const Shows& remaining) {
        auto self = weak.lock();
        if (!self) return;
        const auto now = ns::Clock::current().now();
        // The next start strictly after now: a show starting this instant is the one on air, and
        // re-arming for it would fetch again at once, endlessly while time stands still.
        for (const auto& show : remaining) {
          if (show->startTime() && *show->startTime() > now) {
            self->armRefresh(ns::toSeconds(*show->startTime() - now));
            return;
          }
        }
        // Every show has started: the next refresh comes with the next return to the active state.
        self->scheduleUpdateTimer_.invalidate();
      },
      [weak] {
        if (auto self = weak.lock()) self->armRefresh(kRetryDelay);
      });
  requestWiFiOnlyLimitationStatusWithCompletionHandler(nullptr);
}

void ZarnTVCoordinator::armRefresh(double seconds) {
  // A fetch that answers after another armed the timer replaces it: one refresh is ever due.
  scheduleUpdateTimer_.invalidate();
  std::weak_ptr<ZarnTVCoordinator> weak = weak_from_this();
  scheduleUpdateTimer_ = ns::Timer::scheduledTimer(seconds, false, [weak](ns::Timer&) {
    if (auto self = weak.lock()) self->restartScheduleUpdateTimer();
  });
}

void ZarnTVCoordinator::saveSchedule(const ns::Value& shows) {
  auto& defaults = ns::UserDefaults::standard();
  defaults.setObject(shows, kZarnTVScheduleKey);
  defaults.synchronize();
}

ZarnTVCoordinator::Shows ZarnTVCoordinator::schedule() const {
  Shows shows;
  const ns::Value stored = ns::UserDefaults::standard().arrayForKey(kZarnTVScheduleKey);
  if (!stored.is_array()) return shows;
  for (const auto& dictionary : stored) {
    if (auto show = ZarnTVShow::initFromDictionary(dictionary)) shows.push_back(std::move(show));
  }
  return shows;
}

std::shared_ptr<const ZarnTVShow> ZarnTVCoordinator::getCurrentShow() const {
  const ns::Value stored = ns::UserDefaults::standard().arrayForKey(kZarnTVScheduleKey);
  if (!stored.is_array() || stored.empty()) return nullptr;
  return ZarnTVShow::initFromDictionary(stored.front());
}

void ZarnTVCoordinator::updateStreamUrlWithCompletionHandler(StreamUrlHandler handler) {
  auto request = ZMRequest::requestWithRelativeURL(
      ns::UrlBuilder("/v3/video/renditions").segment(kChannelId).path(".json").string());
  request->setAddMediaAPIKeyHeader(true);
  std::weak_ptr<ZarnTVCoordinator> weak = weak_from_this();
  request->startAsyncWithCompletion(
      [weak, handler](const ns::Value& result) {
        auto self = weak.lock();
        if (!self) return;
        const ns::Value* renditions = result.is_object() ? ns::member(result, "renditions") : nullptr;
        if (renditions && renditions->is_array() && self->chooseStream(*renditions)) {
          if (handler) handler(true, std::nullopt, ns::URL::parse(*self->streamUrl_));
          return;
        }
        ns::log(ns::LogLevel::Warning, "TV renditions name no stream this player can open");
        if (handler) handler(false, ZMRequest::errorForCode(kNoStreamCode, "The channel has no stream to open."), {});
      },
      [weak, handler](const zarn::Error& error) {
        ns::logf(ns::LogLevel::Warning, "TV renditions request failed: {}", error.localizedDescription().value_or(""));
        if (weak.lock() && handler) handler(false, error, {});
      });
}

bool ZarnTVCoordinator::chooseStream(const ns::Value& renditions) {
  for (const auto& rendition : renditions) {
    const auto name = ns::stringForKey(rendition, "name");
    if (name != kHLSName && name != kSmoothName) continue;
    std::string url = ns::stringForKey(rendition, "url").value_or("");
    if (name == kHLSName) url = withoutWifiMarker(std::move(url));
    const auto parsed = ns::URL::parse(url);
    if (!parsed || !parsed->isHttp()) {
      // Only web addresses go to a player.
      ns::logf(ns::LogLevel::Warning, "TV rendition \"{}\" passed over: its address is not http or https", *name);
      continue;
    }
    streamUrl_ = parsed->absoluteString();
    const bool hls = name == kHLSName;
    streamType_ = hls ? kStreamTypeHLS : kStreamTypeSmooth;
    playerType_ = hls ? kPlayerTypeAV : kPlayerTypeSmooth;
    return true;
  }
  return false;
}

void ZarnTVCoordinator::requestWiFiOnlyLimitationStatusWithCompletionHandler(WiFiRuleHandler handler) {
  auto request = ZMRequest::requestWithRelativeURL(
      ns::UrlBuilder("/v1/wifiauthentication.json").query("v", ns::Bundle::mainBundle().shortVersionString()).string());
  request->setReturnFullResultInSuccessBlock(true);
  std::weak_ptr<ZarnTVCoordinator> weak = weak_from_this();
  request->startAsyncWithCompletion(
      [weak, handler](const ns::Value& reply) {
        if (auto self = weak.lock()) self->wifiRuleAnswered(reply, handler);
      },
      [weak, handler](const zarn::Error& error) {
        ns::logf(ns::LogLevel::Warning, "Wi-Fi rule request failed: {}", error.localizedDescription().value_or(""));
        if (weak.lock() && handler) handler(false, error, false);
      });
}

void ZarnTVCoordinator::wifiRuleAnswered(const ns::Value& reply, const WiFiRuleHandler& handler) {
  const bool succeeded = reply.is_object() && ns::boolForKey(reply, "success");
  if (!succeeded) {
    ns::log(ns::LogLevel::Warning, "Wi-Fi rule reply was not a success; the rule stays as it was");
    if (handler) handler(false, std::nullopt, false);
    return;
  }
  const bool required = ns::boolForKey(reply, "result");
  if (required != isWifiRequiredForZarnTV_) {
    isWifiRequiredForZarnTV_ = required;
    ns::NotificationCenter::defaultCenter().post(kZarnTVWiFiOnlyLimitationStatusHasChangedNotification);
  }
  if (handler) handler(true, std::nullopt, required);
}
