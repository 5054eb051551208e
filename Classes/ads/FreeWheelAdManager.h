#pragma once
// The one place that sets up and calls the video ad-serving client (platform/vendor/ads): a
// process-wide ad manager for the production or the test ad network, and three kinds of request,
// each on a fresh context with the common set-up:
//
//   on-demand pre-roll   submitAdRequestForVideo (the on-demand player)
//   live TV pre-roll     submitAdRequestForZarnTVWithCurrentProgramName (the TV player)
//   display banner       submitAdRequestForBannerWithSSID (the list screens)
//
// Each request returns its context (none when the client gives no ad manager), which the caller
// keeps for as long as it plays or shows the slots. A controller that implements
// AdRequestCompletionListener hears "requestComplete" for its own context only; the registration
// holds the controller weakly and ends with the context, so dropping the context is how a
// controller stops listening, and a destroyed controller is never called. A controller without the
// interface hears nothing, yet its request is sent. Network ids, server URLs, profiles and the
// fallback id are settings (`adNetworkId`, `adServerBaseUrl`, `adPlayerProfileName` and their
// `adTest...` forms, `adVideoAssetFallbackId`), chosen at each use by the debug store's test-ad
// switch. Main thread only.
//
//   fwContext_ = FreeWheelAdManager::sharedInstance().submitAdRequestForBannerWithSSID(
//       "iphone_videobrowse", shared_from_this(), nullptr);

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"

class Video;

namespace ads {
class AdManager;
class Context;
}  // namespace ads

namespace ui {
class View;
}

// What a controller implements to hear the completion of its own ad request.
class AdRequestCompletionListener {
public:
  virtual ~AdRequestCompletionListener() = default;
  // The notification's userInfo has "error" when the request failed or timed out.
  virtual void onReqComplete(const ns::Notification& notification) = 0;
};

// Told by a wrapper that is itself the observer of a request.
class FreeWheelAdManagerDelegate {
public:
  virtual ~FreeWheelAdManagerDelegate() = default;
  virtual void adRequestFailed() = 0;
  virtual void playAds(const std::shared_ptr<ads::Context>& context) = 0;
  virtual void onSlotComplete(const std::shared_ptr<ads::Context>& context) {}
};

class FreeWheelAdManager : public AdRequestCompletionListener, public std::enable_shared_from_this<FreeWheelAdManager> {
public:
  using Listener = std::shared_ptr<AdRequestCompletionListener>;

  static FreeWheelAdManager& sharedInstance();
  // The process-wide ad manager, made and set up when none is cached; none when the client gives
  // none (the next call tries again).
  static std::shared_ptr<ads::AdManager> getAdManager();
  // The debug store's test-ad switch, read afresh.
  static bool useTestNetwork();

  // Wrappers of their own (the base table screen's) are made with std::make_shared.
  FreeWheelAdManager();
  ~FreeWheelAdManager() override;
  FreeWheelAdManager(const FreeWheelAdManager&) = delete;
  FreeWheelAdManager& operator=(const FreeWheelAdManager&) = delete;

  std::shared_ptr<FreeWheelAdManagerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<FreeWheelAdManagerDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<ads::Context> freewheelAdContext() const { return freewheelAdContext_; }
  void setFreewheelAdContext(std::shared_ptr<ads::Context> context) { freewheelAdContext_ = std::move(context); }
  // The device has the phone idiom.
  bool is_iPhone() const;

  // A null video sends nothing and gives no context.
  std::shared_ptr<ads::Context> submitAdRequestForVideo(const std::shared_ptr<Video>& video, const Listener& controller,
                                                        std::shared_ptr<ui::View> baseView);
  std::shared_ptr<ads::Context> submitAdRequestForZarnTVWithCurrentProgramName(
      const std::optional<std::string>& programName, const Listener& controller, std::shared_ptr<ui::View> baseView);
  // `params`: null, or an object of string key-values added after the slot, in key order.
  std::shared_ptr<ads::Context> submitAdRequestForBannerWithSSID(const std::string& siteSectionId,
                                                                 const Listener& controller, const ns::Value& params);
  // A zero size asks for the default banner slot (320 x 48).
  std::shared_ptr<ads::Context> submitAdRequestForBannerWithSSID(const std::string& siteSectionId, ui::Size size,
                                                                 const Listener& controller, const ns::Value& params);

  // The same, for any controller: it is registered when it implements the listener interface.
  template <class Controller>
  std::shared_ptr<ads::Context> submitAdRequestForVideo(const std::shared_ptr<Video>& video,
                                                        const std::shared_ptr<Controller>& controller,
                                                        std::shared_ptr<ui::View> baseView) {
    return submitAdRequestForVideo(video, listenerOf(controller), std::move(baseView));
  }
  template <class Controller>
  std::shared_ptr<ads::Context> submitAdRequestForZarnTVWithCurrentProgramName(
      const std::optional<std::string>& programName, const std::shared_ptr<Controller>& controller,
      std::shared_ptr<ui::View> baseView) {
    return submitAdRequestForZarnTVWithCurrentProgramName(programName, listenerOf(controller), std::move(baseView));
  }
  template <class Controller>
  std::shared_ptr<ads::Context> submitAdRequestForBannerWithSSID(const std::string& siteSectionId,
                                                                 const std::shared_ptr<Controller>& controller,
                                                                 const ns::Value& params) {
    return submitAdRequestForBannerWithSSID(siteSectionId, listenerOf(controller), params);
  }

  // The common set-up of every context (a null context: only the opening log line).
  void setupFWContext(const std::shared_ptr<ads::Context>& context);
  // Ends the wrapper's own observations; controllers' registrations and sent requests stay.
  void cancelRequest();

  // The wrapper as the observer of a request: tells its delegate.
  void onReqComplete(const ns::Notification& notification) override;
  void onSlotComplete(const ns::Notification& notification);

  template <class Controller>
  static Listener listenerOf(const std::shared_ptr<Controller>& controller) {
    if constexpr (std::is_convertible_v<Controller*, AdRequestCompletionListener*>) {
      return controller;
    } else if constexpr (std::is_polymorphic_v<Controller>) {
      return std::dynamic_pointer_cast<AdRequestCompletionListener>(controller);
    } else {
      return nullptr;
    }
  }

private:
  // A new context from the ad manager, set up; none without a manager.
  std::shared_ptr<ads::Context> newSetUpContext();
  // Key-values, request mode and the two capabilities off.
  void addRequestBasics(ads::Context& context, const std::vector<std::pair<std::string, std::string>>& keyValues,
                        int requestMode);
  void registerForCompletion(const Listener& controller, const std::shared_ptr<ads::Context>& context);

  std::weak_ptr<FreeWheelAdManagerDelegate> delegate_;
  std::shared_ptr<ads::Context> freewheelAdContext_;
  // Observations with the wrapper itself as observer (it is the controller of a request).
  std::vector<ns::ObserverToken> ownRegistrations_;
};
