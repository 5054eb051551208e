#pragma once
// The pre-roll slots of an answered ad request, played one after another: the on-demand player's
// pre-roll and the TV channel's break both run their ads through the AdBreak holding one. It sums the slots'
// whole seconds for the countdown, counts those played to their end, hears from the context when a
// pre-roll slot ends or its renderer reports, and stops what it holds. Main thread only.
//
//   queue_.take(*context);                               // the context's pre-roll slots, preloaded
//   if (!queue_.hasAdsToPlay()) return playContent();
//   queue_.observe(context, [..] { playNext(); }, [..](auto& n) { onRendererEvent(n); });
//   queue_.popNext()->play();
//   ...
//   queue_.countCurrentAsPlayed();
//   if (auto next = queue_.popNext()) next->play(); else playContent();

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/NotificationCenter.h"

namespace ads {
class Context;
class Slot;
}  // namespace ads

class AdSlotQueue {
public:
  AdSlotQueue() = default;
  ~AdSlotQueue();
  AdSlotQueue(const AdSlotQueue&) = delete;
  AdSlotQueue& operator=(const AdSlotQueue&) = delete;

  // Whole seconds an ad slot counts for: its ads' durations each cut to whole seconds, or its own
  // total duration cut to whole seconds when it has no ads.
  static std::int64_t countedSeconds(const ads::Slot& slot);

  // Adds `context`'s pre-roll slots, preloading each, and sums the seconds of every slot waiting.
  void take(const ads::Context& context);
  // Something waits that counts at least a second.
  bool hasAdsToPlay() const { return !pending_.empty() && totalSeconds_ > 0; }
  // From now on, `prerollSlotEnded` runs when one of `context`'s pre-roll slots ends and
  // `rendererEvent` for each event of its renderers; until the queue stops or is dropped.
  void observe(const std::shared_ptr<ads::Context>& context, std::function<void()> prerollSlotEnded,
               std::function<void(const ns::Notification&)> rendererEvent);

  // The next waiting slot, now the current one; none (the current one kept) when none waits.
  std::shared_ptr<ads::Slot> popNext();
  // The current slot's seconds count as played, before the next one starts.
  void countCurrentAsPlayed();
  // The seconds still to play: the total less those played and the current slot's playhead (a
  // current slot is needed).
  std::int64_t remainingSeconds() const;

  // Stops the slots still waiting and forgets them; the observations end.
  void dropPending();
  // The same, and the current slot stops too (it is still known as the current one).
  void stop();
  void forgetCurrent() { current_.reset(); }
  // Before a new request: nothing counted.
  void resetCounts();

  const std::vector<std::shared_ptr<ads::Slot>>& pending() const { return pending_; }
  std::shared_ptr<ads::Slot> current() const { return current_; }
  std::int64_t totalSeconds() const { return totalSeconds_; }

private:
  std::vector<std::shared_ptr<ads::Slot>> pending_;
  std::shared_ptr<ads::Slot> current_;
  std::int64_t totalSeconds_ = 0;
  // Seconds of the slots that played to their end before the current one.
  std::int64_t playedSeconds_ = 0;
  std::vector<ns::ObserverToken> observers_;
};
