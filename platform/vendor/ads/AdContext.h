#pragma once
// One ad request: built by its caller, submitted once, then answered with slots.
//
// Every call is recorded in order in calls(), one line each, as "name(arg, arg, ...)": texts as
// given, "nil" for an absent value, numbers in their shortest form, a view as "view" or "nil".
// The lines of a context are what tests compare request set-ups by.
//
// submitRequest(timeout) sends the request to the manager's server URL (AdRequestQuery.h) and
// completes once, posting kRequestComplete on the main loop with the context as object: with the
// slots of the answer, or with {"error": text} on a failed send, a status other than 200, an
// answer that does not read, or no answer within `timeout` seconds of the run loop's clock.
// Registrations handed to addRegistration end when the context goes. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLLoader.h"
#include "platform/vendor/ads/AdAnswer.h"
#include "platform/vendor/ads/AdRequestQuery.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui

namespace ads {

class AdManager;
class Slot;

struct AdDimension {
  int width = 0;
  int height = 0;
};

class Context : public std::enable_shared_from_this<Context> {
public:
  explicit Context(std::shared_ptr<AdManager> manager);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  std::shared_ptr<AdManager> adManager() const { return manager_; }

  // Set-up.
  void setProfile(const std::string& playerProfile, const std::optional<std::string>& defaultTemporalSlotProfile,
                  const std::optional<std::string>& defaultVideoPlayerSlotProfile,
                  const std::optional<std::string>& defaultSiteSectionSlotProfile);
  void addKeyValue(const std::string& key, const std::string& value);
  void setParameter(const std::string& name, const std::string& value, int level);
  void setRequestMode(int mode);
  void setCapability(const std::string& name, int status);
  void setSiteSection(const std::string& id, int idType, std::uint32_t pageViewRandom, std::uint32_t networkId,
                      std::uint32_t fallbackId);
  void setVideoAsset(const std::string& id, int idType, double duration, int durationType,
                     const std::optional<std::string>& location, int autoPlayType, std::uint32_t videoPlayRandom,
                     std::uint32_t networkId, std::uint32_t fallbackId);
  void setVideoAssetCurrentTimePosition(double position);
  void setRequestDuration(double duration);
  void addTemporalSlot(const std::string& customId, const std::optional<std::string>& adUnit, double timePosition,
                       const std::optional<std::string>& slotProfile, int cuePointSequence, double minDuration,
                       double maxDuration, const std::optional<std::string>& acceptPrimaryContentType,
                       const std::optional<std::string>& acceptContentType);
  void addSiteSectionNonTemporalSlot(const std::string& customId, const std::optional<std::string>& adUnit, int width,
                                     int height, const std::optional<std::string>& slotProfile, bool acceptCompanion,
                                     int initialAdOption, const std::optional<std::string>& acceptPrimaryContentType,
                                     const std::optional<std::string>& acceptContentType,
                                     const std::vector<AdDimension>& compatibleDimensions);
  void setVideoDisplayBase(std::shared_ptr<ui::View> base);
  std::shared_ptr<ui::View> videoDisplayBase() const { return displayBase_; }

  // Sends the request; a second submission is recorded and ignored.
  void submitRequest(double timeoutSeconds);
  void setVideoState(int state);

  // After completion: the answered slots (none before, or after a failure).
  std::vector<std::shared_ptr<Slot>> getSlotsByTimePositionClass(int timePositionClass) const;
  std::shared_ptr<Slot> getSlotByCustomId(const std::string& customId) const;
  std::vector<std::shared_ptr<Slot>> siteSectionNonTemporalSlots() const;

  // Observers that hear this context and end with it.
  void addRegistration(ns::ObserverToken registration);

  // The client's in-app browser, opened by an ad's click: presented over the manager's current
  // view controller (else the key window's front-most one), closed by its "Close" button.
  void openInAppView(const std::string& url);
  // The person closes the in-app browser: it is dismissed and "inAppViewClose" posted.
  void closeInAppView();
  bool isInAppViewOpen() const { return inAppViewURL_.has_value(); }
  std::optional<std::string> inAppViewURL() const { return inAppViewURL_; }

  const std::vector<std::string>& calls() const { return calls_; }
  bool isSubmitted() const { return submitted_; }
  bool isCompleted() const { return completed_; }

  // Tests (the client holding requests): answer or fail the submitted request now.
  void answerForTesting(const AdAnswer& answer);
  void failForTesting(const std::string& error);
  // Tests: the user closes the in-app browser (as closeInAppView).
  void closeInAppViewForTesting() { closeInAppView(); }

private:
  void record(std::string line);
  void send();
  void complete(const std::optional<AdAnswer>& answer, const std::string& error);
  void post(std::string_view name, ns::Value userInfo) const;

  std::shared_ptr<AdManager> manager_;
  AdRequest request_;
  std::vector<std::string> calls_;
  std::shared_ptr<ui::View> displayBase_;
  std::vector<std::shared_ptr<Slot>> slots_;
  std::vector<ns::ObserverToken> registrations_;
  std::optional<std::string> inAppViewURL_;
  std::weak_ptr<ui::ViewController> inAppView_;
  bool submitted_ = false;
  bool completed_ = false;
  ns::URLTaskHandle send_;
  ns::TimerHandle timeout_;
};

}  // namespace ads
