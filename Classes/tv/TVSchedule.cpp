#include "Classes/tv/TVSchedule.h"

#include <string>
#include <utility>

#include "Classes/api/ZMRequest.h"
#include "Classes/model/EntityReadings.h"
#include "Classes/model/TimeHelpers.h"
#include "Classes/model/ZarnTVShow.h"
#include "Classes/tv/TVRequests.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace {

bool hasStarted(const ns::Value& show, ns::WallTime now) {
  const auto text = show.is_object() ? ns::stringForKey(show, "starttime") : std::nullopt;
  const auto start = text ? zarn::getDateFromUTCString(*text) : std::nullopt;
  return start && *start <= now;
}

}  // namespace

std::shared_ptr<TVSchedule> TVSchedule::create(std::weak_ptr<TVScheduleHost> host) {
  return std::make_shared<TVSchedule>(std::move(host));
}

ns::Value TVSchedule::remainingShows(const ns::Value& shows, ns::WallTime now) {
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

void TVSchedule::fetch(Success success, Failure failure) {
  // One fetch at a time: a newer one supersedes the fetch in flight, whose reply could otherwise
  // replace the newer schedule, and that call ends as a failure.
  fetch_.cancel();
  if (auto superseded = std::exchange(failure_, nullptr)) superseded();
  failure_ = std::move(failure);
  fetch_ = tvrequests::schedule()->startAsyncWithCompletion(
      ns::bindWeak(weak_from_this(), &TVSchedule::fetched, std::move(success)),
      ns::bindWeak(weak_from_this(), &TVSchedule::fetchFailed));
}

void TVSchedule::fetchFailed(const zarn::Error& error) {
  ns::logf(ns::LogLevel::Warning, "TV schedule request failed: {}", error.localizedDescription().value_or(""));
  if (auto failure = std::exchange(failure_, nullptr)) failure();
}

void TVSchedule::fetched(const Success& success, const ns::Value& result) {
  auto failure = std::exchange(failure_, nullptr);
  const auto shows = tvrequests::scheduleShowsOf(result);
  if (!shows) {
    ns::log(ns::LogLevel::Warning, "TV schedule reply holds no shows");
    if (failure) failure();
    return;
  }
  const ns::Value remaining = remainingShows(*shows, ns::Clock::current().now());
  if (!save(remaining)) {
    // Nothing changed on disk: the schedule shown stays, and the fetch counts as failed.
    ns::log(ns::LogLevel::Warning, "TV schedule could not be stored; the stored one stays");
    if (failure) failure();
    return;
  }
  ns::logf(ns::LogLevel::Debug, "TV schedule stored: {} shows", remaining.size());
  ns::NotificationCenter::defaultCenter().post(kZarnTVScheduleUpdatedNotification);
  if (success) success(zarn::entitiesOf<ZarnTVShow>(remaining));
}

void TVSchedule::refresh() {
  refreshTimer_.invalidate();
  fetch(ns::bindWeak(weak_from_this(), &TVSchedule::armAtNextStart),
        ns::bindWeak(weak_from_this(), &TVSchedule::arm, kRetryDelay));
}

void TVSchedule::armAtNextStart(const Shows& remaining) {
  const auto now = ns::Clock::current().now();
  // The next start strictly after now: a show starting this instant is the one on air, and
  // re-arming for it would fetch again at once, endlessly while time stands still.
  for (const auto& show : remaining) {
    if (show->startTime() && *show->startTime() > now) {
      arm(ns::toSeconds(*show->startTime() - now));
      return;
    }
  }
  // Every show has started: the next refresh comes with the host's next one.
  refreshTimer_.invalidate();
}

void TVSchedule::arm(double seconds) {
  // A fetch that answers after another armed the timer replaces it: one refresh is ever due.
  refreshTimer_.invalidate();
  refreshTimer_ = ns::Timer::scheduledTimer(seconds, false, ns::bindWeak(weak_from_this(), &TVSchedule::refreshDue));
}

void TVSchedule::refreshDue() {
  if (auto host = host_.lock()) host->scheduleRefreshDue();
}

bool TVSchedule::save(const ns::Value& shows) {
  auto& defaults = ns::UserDefaults::standard();
  return defaults.setObject(shows, kZarnTVScheduleKey) && defaults.synchronize();
}

TVSchedule::Shows TVSchedule::stored() {
  return zarn::entitiesOf<ZarnTVShow>(ns::UserDefaults::standard().arrayForKey(kZarnTVScheduleKey));
}

std::shared_ptr<const ZarnTVShow> TVSchedule::currentShow() {
  const ns::Value stored = ns::UserDefaults::standard().arrayForKey(kZarnTVScheduleKey);
  if (!stored.is_array() || stored.empty()) return nullptr;
  return ZarnTVShow::initFromDictionary(stored.front());
}
