/*
 * Holds a break's pre-roll slots and counts their seconds. take appends the context's pre-roll
 * slots, preloads each and recomputes the total over everything waiting. popNext then moves the
 * front slot into current. countCurrentAsPlayed adds the finished slot's whole seconds to the
 * played count, and remainingSeconds subtracts that count and the current playhead from the total.
 * The notification tokens in observers_ tie each observation's life to the queue: clearing them
 * ends it, and the destructor stops every slot still held.
 */
#include "Classes/ads/AdSlotQueue.h"

#include "platform/foundation/Numbers.h"
#include "platform/vendor/ads/AdClient.h"
#include "platform/vendor/ads/AdContext.h"
#include "platform/vendor/ads/AdSlot.h"

AdSlotQueue::~AdSlotQueue() { stop(); }

// For example, a slot with ads of 15.7 s and 14.2 s counts 15 + 14 = 29, whatever its own total
// says. A slot with no ads and a total of 30.9 s counts 30.
std::int64_t AdSlotQueue::countedSeconds(const ads::Slot& slot) {
  // The ad server's durations count in whole seconds; one outside 0 to a day counts as none.
  const auto whole = [](double seconds) { return ns::saturatedInteger<std::int64_t>(ns::boundedSeconds(seconds)); };
  if (slot.adInstances().empty()) return whole(slot.totalDuration());
  std::int64_t seconds = 0;
  for (const auto& ad : slot.adInstances()) seconds += whole(ad->primaryCreativeRendition().duration);
  return seconds;
}

void AdSlotQueue::take(const ads::Context& context) {
  for (auto& slot : context.getSlotsByTimePositionClass(ads::kTimePositionClassPreroll)) {
    pending_.push_back(std::move(slot));
  }
  // The total is rebuilt over every waiting slot, including any left from an earlier take. Slots
  // already popped are no longer in it, and the earlier slots are preloaded again.
  totalSeconds_ = 0;
  for (const auto& slot : pending_) {
    slot->preload();
    totalSeconds_ += countedSeconds(*slot);
  }
}

void AdSlotQueue::observe(const std::shared_ptr<ads::Context>& context, std::function<void()> prerollSlotEnded,
                          std::function<void(const ns::Notification&)> rendererEvent) {
  auto& center = ns::NotificationCenter::defaultCenter();
  std::weak_ptr<ads::Context> weakContext = context;
  observers_.push_back(center.addObserver(
      ads::kSlotEnded,
      [weakContext, ended = std::move(prerollSlotEnded)](const ns::Notification& n) {
        // The context is held weakly, so the observer does not keep it alive; once it is gone,
        // slot ends are ignored.
        auto context = weakContext.lock();
        if (!context) return;
        const auto id = n.userInfo.is_object() ? ns::stringForKey(n.userInfo, ads::kCustomIdKey) : std::nullopt;
        auto slot = context->getSlotByCustomId(id.value_or(""));
        // The ended callback runs only for a slot the context finds by the notification's custom
        // id and whose class is pre-roll; slot ends of any other class are ignored.
        if (slot && slot->timePositionClass() == ads::kTimePositionClassPreroll) ended();
      },
      context.get()));
  // Renderer events pass through unfiltered, except that they must come from this context.
  observers_.push_back(center.addObserver(ads::kRendererEvent, std::move(rendererEvent), context.get()));
}

std::shared_ptr<ads::Slot> AdSlotQueue::popNext() {
  if (pending_.empty()) return nullptr;
  current_ = pending_.front();
  pending_.erase(pending_.begin());
  return current_;
}

void AdSlotQueue::countCurrentAsPlayed() {
  if (current_) playedSeconds_ += countedSeconds(*current_);
}

std::int64_t AdSlotQueue::remainingSeconds() const {
  // For example, a total of 45, 15 played and a playhead of 7.6 give 45 − 22.6 = 22.4, made whole
  // by saturatedInteger. A negative result makes AdCountdownBar::showRemaining hide the text.
  const double played = static_cast<double>(playedSeconds_) + current_->playheadTime();
  return ns::saturatedInteger<std::int64_t>(static_cast<double>(totalSeconds_) - played);
}

void AdSlotQueue::dropPending() {
  observers_.clear();
  // Unlike stop, the current slot keeps playing.
  for (const auto& slot : pending_) slot->stop();
  pending_.clear();
}

void AdSlotQueue::stop() {
  observers_.clear();
  // The current slot is stopped but stays current_ until forgetCurrent.
  if (current_) current_->stop();
  for (const auto& slot : pending_) slot->stop();
  pending_.clear();
}

void AdSlotQueue::resetCounts() {
  // Only the counts are cleared; waiting slots and the current one are left as they are.
  playedSeconds_ = 0;
  totalSeconds_ = 0;
}
