/*
 * Runs the TV coordinator's startup and its two requests, one for the stream address and one for
 * the Wi-Fi rule. defaultCoordinator takes the instance from a singleton holder and runs start
 * once for each new instance. start creates the schedule with the coordinator as its host,
 * refreshes it, which also asks for the Wi-Fi rule, then asks for the stream address and observes
 * returns to the active state. Each request keeps one task in flight and one handler. A reply
 * takes the handler out before calling it, so the handler runs at most once. A newer call cancels
 * the older task and fails its handler with the cancelled error.
 */
#include "Classes/tv/ZarnTVCoordinator.h"

#include <utility>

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

// An error without a localized description logs as empty text.
std::string errorText(const zarn::Error& error) { return error.localizedDescription().value_or(""); }

}  // namespace

ZarnTVCoordinator& ZarnTVCoordinator::defaultCoordinator() {
  static ns::SingletonHolder<ZarnTVCoordinator> holder;
  // Held weakly, so it never keeps a reset coordinator alive; comparing it with the holder's
  // current instance tells whether start has run for that instance.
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
  // shared_from_this needs the object to be owned by a shared_ptr already, so this cannot run in
  // the constructor; the holder supplies that ownership.
  schedule_ = TVSchedule::create(std::static_pointer_cast<TVScheduleHost>(shared_from_this()));
  restartScheduleUpdateTimer();
  // No caller waits on the first address; its outcome is only stored.
  updateStreamUrlWithCompletionHandler(nullptr);
  didBecomeActive_ = ns::NotificationCenter::defaultCenter().addObserver(
      ui::UIApplicationDidBecomeActiveNotification,
      ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::enterForeground));
}

bool ZarnTVCoordinator::isZarnTVLegit() const {
  const auto country = ZMSession::sharedInstance().countryCode();
  // Exact, case-sensitive match: an empty or lower-case code gives false.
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
  // The newer request goes out before the superseded caller hears of it, so that a caller who asks
  // again from its handler supersedes this one in turn.
  zarn::RequestTask superseded = std::exchange(streamRequest_, {});
  StreamUrlHandler supersededHandler = std::exchange(streamHandler_, std::move(handler));
  streamRequest_ = tvrequests::channelRenditions()->startAsyncWithCompletion(
      ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::renditionsArrived),
      ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::renditionsFailed));
  // A task that is no longer pending is neither cancelled nor reported, and its held handler is
  // dropped without being called.
  if (!superseded.isPending()) return;
  superseded.cancel();
  if (supersededHandler) supersededHandler(false, ZMRequest::cancelledError(), {});
}

void ZarnTVCoordinator::renditionsArrived(const ns::Value& result) {
  // The handler is taken out before it runs, so a handler that starts a new request keeps that
  // request's handler instead of having it cleared afterwards.
  const auto handler = std::exchange(streamHandler_, nullptr);
  const auto stream = tvrequests::channelStreamOf(result);
  // Without a usable stream, streamUrl_ and both types keep their earlier values.
  if (!stream) {
    ns::log(ns::LogLevel::Warning, "TV renditions name no stream this player can open");
    if (handler) handler(false, ZMRequest::errorForCode(kNoStreamCode, "The channel has no stream to open."), {});
    return;
  }
  streamUrl_ = stream->url;
  // A Smooth Streaming stream gives type 2 and player 1; any other gives type 1 and player 0.
  streamType_ = stream->smoothStreaming ? kStreamTypeSmooth : kStreamTypeHLS;
  playerType_ = stream->smoothStreaming ? kPlayerTypeSmooth : kPlayerTypeAV;
  if (handler) handler(true, std::nullopt, ns::URL::parse(*streamUrl_));
}

void ZarnTVCoordinator::renditionsFailed(const zarn::Error& error) {
  const auto handler = std::exchange(streamHandler_, nullptr);
  ns::logf(ns::LogLevel::Warning, "TV renditions request failed: {}", errorText(error));
  if (handler) handler(false, error, {});
}

void ZarnTVCoordinator::requestWiFiOnlyLimitationStatusWithCompletionHandler(WiFiRuleHandler handler) {
  // As for the stream address: the newer request is out before the superseded caller hears.
  zarn::RequestTask superseded = std::exchange(wifiRequest_, {});
  WiFiRuleHandler supersededHandler = std::exchange(wifiHandler_, std::move(handler));
  // The request carries the app's short version string.
  wifiRequest_ = tvrequests::wifiRule(ns::Bundle::mainBundle().shortVersionString())
                     ->startAsyncWithCompletion(ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::wifiRuleAnswered),
                                                ns::bindWeak(weak_from_this(), &ZarnTVCoordinator::wifiRuleFailed));
  if (!superseded.isPending()) return;
  superseded.cancel();
  if (supersededHandler) supersededHandler(false, ZMRequest::cancelledError(), false);
}

void ZarnTVCoordinator::wifiRuleFailed(const zarn::Error& error) {
  const auto handler = std::exchange(wifiHandler_, nullptr);
  ns::logf(ns::LogLevel::Warning, "Wi-Fi rule request failed: {}", errorText(error));
  if (handler) handler(false, error, false);
}

void ZarnTVCoordinator::wifiRuleAnswered(const ns::Value& reply) {
  const auto handler = std::exchange(wifiHandler_, nullptr);
  const auto required = tvrequests::wifiRuleOf(reply);
  // A reply that is no success reports failure with no error, so the caller can tell it apart from
  // a failed request.
  if (!required) {
    ns::log(ns::LogLevel::Warning, "Wi-Fi rule reply was not a success; the rule stays as it was");
    if (handler) handler(false, std::nullopt, false);
    return;
  }
  // The notification is posted only on a change: with the default false, a first reply of true
  // posts and a reply of false does not.
  if (*required != isWifiRequiredForZarnTV_) {
    isWifiRequiredForZarnTV_ = *required;
    ns::NotificationCenter::defaultCenter().post(kZarnTVWiFiOnlyLimitationStatusHasChangedNotification);
  }
  if (handler) handler(true, std::nullopt, *required);
}
