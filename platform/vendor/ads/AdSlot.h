#pragma once
// A slot of an answered ad request, its ad instances and their primary creative renditions.
//
// A slot plays its ads one after another on the run loop's clock: play() starts the playhead (or
// goes on from where it stands), pause() holds it, resume() goes on, stop() ends the slot for good.
// Each ad start posts the renderer event "defaultImpression"; reaching the slot's total duration
// posts "slotEnded". A slot whose total duration is 0 (a display ad) shows its first ad at play()
// and never ends by itself. Notifications go through the main loop with the context as object.
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/Value.h"
#include "platform/vendor/ads/AdAnswer.h"

namespace ui {
class View;
}

namespace ads {

class Context;

struct CreativeRendition {
  double duration = 0;  // seconds
  int width = 0;        // points
  int height = 0;
};

// Carries out an ad's events. "defaultClick" opens the ad's click-through in the client's in-app
// browser (posting "inAppViewOpen" for its context); other events are only recorded.
class RendererController {
public:
  RendererController(std::weak_ptr<Context> context, std::string clickThrough);
  void processEvent(const std::string& eventName, const ns::Value& info = nullptr);
  const std::vector<std::string>& processedEvents() const { return processed_; }

private:
  std::weak_ptr<Context> context_;
  std::string clickThrough_;
  std::vector<std::string> processed_;
};

class AdInstance {
public:
  AdInstance(const AnsweredAd& answered, std::weak_ptr<Context> context);
  const CreativeRendition& primaryCreativeRendition() const { return rendition_; }
  RendererController& rendererController() { return renderer_; }

private:
  CreativeRendition rendition_;
  RendererController renderer_;
};

class Slot : public std::enable_shared_from_this<Slot> {
public:
  enum class State { Idle, Playing, Paused, Ended, Stopped };

  // `baseView` is where the ads show: the context's display base for video ads; a display slot
  // makes its own, of its first ad's size, holding one view for the ad.
  Slot(const AnsweredSlot& answered, std::weak_ptr<Context> context, std::shared_ptr<ui::View> baseView);

  const std::string& customId() const { return customId_; }
  int timePositionClass() const { return timePositionClass_; }
  const std::vector<std::shared_ptr<AdInstance>>& adInstances() const { return adInstances_; }
  double totalDuration() const { return totalDuration_; }
  std::shared_ptr<ui::View> slotBase() const { return baseView_; }

  void preload() { preloaded_ = true; }
  void play();
  void pause();
  void resume();
  void stop();
  void setVisible(bool visible) { visible_ = visible; }

  // Seconds played, on the run loop's clock.
  double playheadTime() const;
  // The ad under the playhead (the last one once the playhead is past them all); none without ads.
  std::shared_ptr<AdInstance> currentAdInstance() const;

  State state() const { return state_; }
  bool isPreloaded() const { return preloaded_; }
  bool isVisible() const { return visible_; }

  // Tests: moves the playhead; a playing slot goes on from there.
  void setPlayheadForTesting(double seconds);

private:
  // Arms the next ad start or the end, whichever comes first after the playhead.
  void scheduleNextEvent();
  void reachEvent(double position);
  void postImpression();
  void postOnMain(std::string_view name, ns::Value userInfo) const;
  double adStart(std::size_t index) const;

  std::string customId_;
  int timePositionClass_;
  std::vector<std::shared_ptr<AdInstance>> adInstances_;
  double totalDuration_;
  std::weak_ptr<Context> context_;
  std::shared_ptr<ui::View> baseView_;

  State state_ = State::Idle;
  bool preloaded_ = false;
  bool visible_ = false;
  double playheadAtMark_ = 0;  // seconds played when the clock was last marked
  ns::MonoTime mark_{};        // when the current run started; meaningful while playing
  ns::TimerHandle nextEvent_;
};

}  // namespace ads
