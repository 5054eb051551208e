#include "Classes/tv/ZarnTVCoordinator.h"

#include "Classes/api/ZMRequest.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/TimeHelpers.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/session/ZMSession.h"
#include "Classes/tv/TVRequests.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"

namespace {

// The error of a renditions reply that names no stream this client may open.
constexpr std::int64_t kNoStreamCode = -2;

bool hasStarted(const ns::Value& show, ns::WallTime now) {
  const auto text = show.is_object() ? ns::stringForKey(show, "starttime") : std::nullopt;
  const auto start = text ? zarn::getDateFromUTCString(*text) : std::nullopt;
  return start && *start <= now;
}

std::string errorText(const zarn::Error& error) { return error.localizedDescription().value_or(""); }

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
  // One fetch at a time: a newer one supersedes the fetch in flight, whose reply could otherwise
  // replace the newer schedule, and that call ends as a failure.
  scheduleFetch_.cancel();
  if (auto superseded = std::exchange(scheduleFailure_, nullptr)) superseded();
  scheduleFailure_ = std::move(failure);
  scheduleFetch_ = tvrequests::schedule()->startAsyncWithCompletion(
      ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::scheduleFetched, std::move(success)),
      ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::scheduleFetchFailed));
}

void ZarnTVCoordinator::scheduleFetchFailed(const zarn::Error& error) {
  ns::logf(ns::LogLevel::Warning, "TV schedule request failed: {}", errorText(error));
  if (auto failure = std::exchange(scheduleFailure_, nullptr)) failure();
}

void ZarnTVCoordinator::scheduleFetched(const ScheduleSuccess& success, const ns::Value& result) {
  auto failure = std::exchange(scheduleFailure_, nullptr);
  const auto shows = tvrequests::scheduleShowsOf(result);
  if (!shows) {
    ns::log(ns::LogLevel::Warning, "TV schedule reply holds no shows");
    if (failure) failure();
    return;
  }
  const ns::Value remaining = remainingShows(*shows, ns::Clock::current().now());
  if (!saveSchedule(remaining)) {
    // Nothing changed on disk: the schedule shown stays, and the fetch counts as failed.
    ns::log(ns::LogLevel::Warning, "TV schedule could not be stored; the stored one stays");
    if (failure) failure();
    return;
  }
  ns::logf(ns::LogLevel::Debug, "TV schedule stored: {} shows", remaining.size());
  ns::NotificationCenter::defaultCenter().post(kZarnTVScheduleUpdatedNotification);
  if (success) success(zarn::entitiesOf<ZarnTVShow>(remaining));
}

void ZarnTVCoordinator::restartScheduleUpdateTimer() {
  scheduleUpdateTimer_.invalidate();
  refetchTVScheduleWithSuccessBlock(ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::armRefreshAtNextStart),
                                    ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::armRefresh, kRetryDelay));
  requestWiFiOnlyLimitationStatusWithCompletionHandler(nullptr);
}

void ZarnTVCoordinator::armRefreshAtNextStart(const Shows& remaining) {
  const auto now = ns::Clock::current().now();
  // The next start strictly after now: a show starting this instant is the one on air, and
  // re-arming for it would fetch again at once, endlessly while time stands still.
  for (const auto& show : remaining) {
    if (show->startTime() && *show->startTime() > now) {
      armRefresh(ns::toSeconds(*show->startTime() - now));
      return;
    }
  }
  // Every show has started: the next refresh comes with the next return to the active state.
  scheduleUpdateTimer_.invalidate();
}

void ZarnTVCoordinator::armRefresh(double seconds) {
  // A fetch that answers after another armed the timer replaces it: one refresh is ever due.
  scheduleUpdateTimer_.invalidate();
  std::weak_ptr<ZarnTVCoordinator> weak = weak_from_this();
  scheduleUpdateTimer_ = ns::Timer::scheduledTimer(seconds, false, [weak](ns::Timer&) {
    if (auto self = weak.lock()) self->restartScheduleUpdateTimer();
  });
}

bool ZarnTVCoordinator::saveSchedule(const ns::Value& shows) {
  auto& defaults = ns::UserDefaults::standard();
  return defaults.setObject(shows, kZarnTVScheduleKey) && defaults.synchronize();
}

ZarnTVCoordinator::Shows ZarnTVCoordinator::schedule() const {
  return zarn::entitiesOf<ZarnTVShow>(ns::UserDefaults::standard().arrayForKey(kZarnTVScheduleKey));
}

std::shared_ptr<const ZarnTVShow> ZarnTVCoordinator::getCurrentShow() const {
  const ns::Value stored = ns::UserDefaults::standard().arrayForKey(kZarnTVScheduleKey);
  if (!stored.is_array() || stored.empty()) return nullptr;
  return ZarnTVShow::initFromDictionary(stored.front());
}

void ZarnTVCoordinator::updateStreamUrlWithCompletionHandler(StreamUrlHandler handler) {
  requests_.hold(tvrequests::channelRenditions()->startAsyncWithCompletion(
      ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::renditionsArrived, handler),
      ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::renditionsFailed, handler)));
}

void ZarnTVCoordinator::renditionsArrived(const StreamUrlHandler& handler, const ns::Value& result) {
  const auto stream = tvrequests::channelStreamOf(result);
  if (!stream) {
    ns::log(ns::LogLevel::Warning, "TV renditions name no stream this player can open");
    if (handler) handler(false, ZMRequest::errorForCode(kNoStreamCode, "The channel has no stream to open."), {});
    return;
  }
  streamUrl_ = stream->url;
  streamType_ = stream->smoothStreaming ? kStreamTypeSmooth : kStreamTypeHLS;
  playerType_ = stream->smoothStreaming ? kPlayerTypeSmooth : kPlayerTypeAV;
  if (handler) handler(true, std::nullopt, ns::URL::parse(*streamUrl_));
}

void ZarnTVCoordinator::renditionsFailed(const StreamUrlHandler& handler, const zarn::Error& error) {
  ns::logf(ns::LogLevel::Warning, "TV renditions request failed: {}", errorText(error));
  if (handler) handler(false, error, {});
}

void ZarnTVCoordinator::requestWiFiOnlyLimitationStatusWithCompletionHandler(WiFiRuleHandler handler) {
  requests_.hold(
      tvrequests::wifiRule(ns::Bundle::mainBundle().shortVersionString())
          ->startAsyncWithCompletion(ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::wifiRuleAnswered, handler),
                                     ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::wifiRuleFailed, handler)));
}

void ZarnTVCoordinator::wifiRuleFailed(const WiFiRuleHandler& handler, const zarn::Error& error) {
  ns::logf(ns::LogLevel::Warning, "Wi-Fi rule request failed: {}", errorText(error));
  if (handler) handler(false, error, false);
}

void ZarnTVCoordinator::wifiRuleAnswered(const WiFiRuleHandler& handler, const ns::Value& reply) {
  const auto required = tvrequests::wifiRuleOf(reply);
  if (!required) {
    ns::log(ns::LogLevel::Warning, "Wi-Fi rule reply was not a success; the rule stays as it was");
    if (handler) handler(false, std::nullopt, false);
    return;
  }
  if (*required != isWifiRequiredForZarnTV_) {
    isWifiRequiredForZarnTV_ = *required;
    ns::NotificationCenter::defaultCenter().post(kZarnTVWiFiOnlyLimitationStatusHasChangedNotification);
  }
  if (handler) handler(true, std::nullopt, *required);
}
