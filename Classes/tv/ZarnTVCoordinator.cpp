#include "Classes/tv/ZarnTVCoordinator.h"

#include "Classes/api/ZMRequest.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/session/ZMSession.h"
#include "Classes/tv/TVRequests.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/Application.h"

namespace {

// The error of a renditions reply that names no stream this client may open.
constexpr std::int64_t kNoStreamCode = -2;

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
  schedule_ = TVSchedule::create(std::static_pointer_cast<TVScheduleHost>(shared_from_this()));
  restartScheduleUpdateTimer();
  updateStreamUrlWithCompletionHandler(nullptr);
  didBecomeActive_ = ns::NotificationCenter::defaultCenter().addObserver(
      ui::UIApplicationDidBecomeActiveNotification,
      ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::enterForeground));
}

bool ZarnTVCoordinator::isZarnTVLegit() const {
  const auto country = ZMSession::sharedInstance().countryCode();
  return country == "US" || country == "CA";
}

void ZarnTVCoordinator::refetchTVScheduleWithSuccessBlock(ScheduleSuccess success, ScheduleFailure failure) {
  schedule_->fetch(std::move(success), std::move(failure));
}

void ZarnTVCoordinator::restartScheduleUpdateTimer() {
  schedule_->refresh();
  requestWiFiOnlyLimitationStatusWithCompletionHandler(nullptr);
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
