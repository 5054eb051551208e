/*
 * Runs a slot's playback on the monotonic clock. While playing, the playhead is playheadAtMark_
 * plus the time since mark_, and each state change folds the elapsed time into playheadAtMark_
 * before marking again. scheduleNextEvent arms one timer for the next ad start or the total
 * duration. reachEvent, fired by that timer, posts an impression or the end, then arms the next
 * timer. Notifications are dispatched to the main loop and dropped once the context is gone.
 */
#include "platform/vendor/ads/AdSlot.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/View.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"

namespace ads {

namespace {

double secondsSince(ns::MonoTime mark) {
  return std::chrono::duration<double>(ns::Clock::current().monotonicNow() - mark).count();
}

}  // namespace

RendererController::RendererController(std::weak_ptr<Context> context, std::string clickThrough)
    : context_(std::move(context)), clickThrough_(std::move(clickThrough)) {}

// Every event is recorded, clicks included. Only "defaultClick" opens the in-app view, and only
// while the context is still alive.
void RendererController::processEvent(const std::string& eventName, const ns::Value&) {
  processed_.push_back(eventName);
  if (eventName != kDefaultClick) return;
  if (auto context = context_.lock()) context->openInAppView(clickThrough_);
}

AdInstance::AdInstance(const AnsweredAd& answered, std::weak_ptr<Context> context)
    : rendition_{answered.duration, answered.width, answered.height},
      renderer_(std::move(context), answered.clickThrough) {}

Slot::Slot(const AnsweredSlot& answered, std::weak_ptr<Context> context, std::shared_ptr<ui::View> baseView)
    : customId_(answered.customId),
      timePositionClass_(answered.timePositionClass),
      context_(std::move(context)),
      baseView_(std::move(baseView)) {
  double sum = 0;
  for (const auto& ad : answered.ads) {
    adInstances_.push_back(std::make_shared<AdInstance>(ad, context_));
    sum += ad.duration;
  }
  // An answered total wins; otherwise the ads' durations are summed. For example, ads of 15 and 30
  // seconds with no total give 45.
  totalDuration_ = answered.totalDuration.value_or(sum);
}

// An ad's start is the sum of the durations before it, with the index clamped to the ad count. For
// durations 15 and 30, adStart(1) is 15 and adStart(2) is 45.
double Slot::adStart(std::size_t index) const {
  double start = 0;
  for (std::size_t i = 0; i < index && i < adInstances_.size(); ++i) {
    start += adInstances_[i]->primaryCreativeRendition().duration;
  }
  return start;
}

double Slot::playheadTime() const {
  double played = playheadAtMark_;
  if (state_ == State::Playing) played += secondsSince(mark_);
  // The playhead is clamped to the total only when the total is positive. A display slot's
  // playhead keeps growing.
  return totalDuration_ > 0 ? std::min(played, totalDuration_) : played;
}

std::shared_ptr<AdInstance> Slot::currentAdInstance() const {
  if (adInstances_.empty()) return nullptr;
  double playhead = playheadTime();
  // Scans from the last ad back and returns the last one whose start is at or before the playhead.
  // The front ad is returned only for a negative playhead.
  for (std::size_t i = adInstances_.size(); i-- > 0;) {
    if (adStart(i) <= playhead) return adInstances_[i];
  }
  return adInstances_.front();
}

void Slot::play() {
  // Only Idle or Paused can play. Unlike resume, play may post an impression when the playhead
  // stands exactly on an ad start, as it does at 0 from Idle.
  if (state_ == State::Playing || state_ == State::Stopped || state_ == State::Ended) return;
  state_ = State::Playing;
  mark_ = ns::Clock::current().monotonicNow();
  for (std::size_t i = 0; i < adInstances_.size(); ++i) {
    if (adStart(i) == playheadAtMark_) {
      postImpression();
      break;
    }
  }
  scheduleNextEvent();
}

void Slot::pause() {
  if (state_ != State::Playing) return;
  // The elapsed time is folded in before leaving Playing, since playheadTime adds it only in that
  // state.
  playheadAtMark_ = playheadTime();
  state_ = State::Paused;
  // The pending timer is cancelled so no impression or end fires while paused.
  nextEvent_.invalidate();
}

void Slot::resume() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  mark_ = ns::Clock::current().monotonicNow();
  scheduleNextEvent();
}

void Slot::stop() {
  if (state_ == State::Stopped) return;
  // Stop works from Idle, Paused and Ended too, and nothing leaves Stopped.
  playheadAtMark_ = playheadTime();
  state_ = State::Stopped;
  nextEvent_.invalidate();
}

void Slot::setPlayheadForTesting(double seconds) {
  playheadAtMark_ = seconds;
  mark_ = ns::Clock::current().monotonicNow();
  if (state_ == State::Playing) scheduleNextEvent();
}

void Slot::scheduleNextEvent() {
  nextEvent_.invalidate();
  // A total of 0 or less arms no timer, so the slot never ends by itself.
  if (totalDuration_ <= 0) return;  // a display ad stays until stopped
  double playhead = playheadTime();
  double next = totalDuration_;
  // The scan starts at ad 1 because ad 0 starts at 0 and play() posts its impression. For
  // durations 15 and 30 with the playhead at 10, next is 15 and the timer waits 5 seconds; at 20,
  // next is 45.
  for (std::size_t i = 1; i < adInstances_.size(); ++i) {
    double start = adStart(i);
    if (start > playhead && start < next) next = start;
  }
  // The timer holds the slot weakly. The zero floor keeps the delay non-negative.
  nextEvent_ = ns::Timer::scheduledTimer(std::max(0.0, next - playhead), false,
                                         ns::bindWeak(weak_from_this(), &Slot::reachEvent, next));
}

void Slot::reachEvent(double position) {
  // Drops a firing that arrives after the slot has left Playing.
  if (state_ != State::Playing) return;
  // The playhead snaps to the exact position, so later adStart comparisons are not thrown off by
  // timer drift.
  playheadAtMark_ = position;
  mark_ = ns::Clock::current().monotonicNow();
  if (position >= totalDuration_) {
    state_ = State::Ended;
    postOnMain(kSlotEnded, {{std::string(kCustomIdKey), customId_}});
    return;
  }
  postImpression();
  scheduleNextEvent();
}

void Slot::postImpression() {
  postOnMain(kRendererEvent, {{std::string(kSubEventNameKey), std::string(kDefaultImpression)},
                              {std::string(kCustomIdKey), customId_}});
}

void Slot::postOnMain(std::string_view name, ns::Value userInfo) const {
  std::weak_ptr<Context> weak = context_;
  // The name is copied into the closure because the string_view need not outlive this call, and
  // the context is held weakly.
  ns::dispatchMain([weak, name = std::string(name), userInfo = std::move(userInfo)] {
    if (auto context = weak.lock()) ns::NotificationCenter::defaultCenter().post(name, context.get(), userInfo);
  });
}

}  // namespace ads
