#pragma once
// The video ad-serving client: an ad manager set up for one ad network and server, which makes a
// request context per ad request. The context gathers the request (profile, key-values, site
// section, video asset, slots), sends it to the ad server and turns the answer into slots that the
// caller plays (video ads over a display base) or shows (display ads in the slot's base view).
//
// What this stand-in does: it records every call made on a context, in order, as text (calls()),
// so that callers' set-ups can be checked; it sends the request as one GET to the manager's server
// URL (its own query form, AdRequestQuery.h) and reads the answer (its own JSON form, AdAnswer.h);
// zarn-service answers it from a fixture. The request completes once: with the answer, with an
// error (a failed send, a status other than 200, an answer that does not read) or with the time-out
// given at submission, on the run loop's clock. Slots keep a playhead on the same clock, post an
// impression at each ad start and "slotEnded" at their end. Nothing is rendered: a display slot's
// base view holds one view of the ad's size.
//
// It does not do: ad tracking beacons, companion ads, rendering of any creative, a real click-
// through page (the in-app browser is a state with its URL), nor the maker's own crash reporting.
//
// Notifications are posted on the main loop with the context as object (ns::Notification::sender):
//
//   kRequestComplete          userInfo {"error": text} when the request failed
//   kSlotEnded                userInfo {"customId": the slot's custom id}
//   kRendererEvent            userInfo {"subEventName": "defaultImpression", "customId": ...}
//   kInAppViewOpen / kInAppViewClose
//
//   auto manager = ads::newAdManager();
//   manager->setNetworkId(90750); manager->setServerURL(url);
//   auto context = manager->newContext();
//   ... context->submitRequest(5.0);

#include <memory>
#include <string>
#include <string_view>

namespace ads {

class AdManager;

inline constexpr std::string_view kRequestComplete = "requestComplete";
inline constexpr std::string_view kErrorKey = "error";
inline constexpr std::string_view kSlotEnded = "slotEnded";
inline constexpr std::string_view kCustomIdKey = "customId";
inline constexpr std::string_view kRendererEvent = "FW_NOTIFICATION_RENDERER_EVENT";
inline constexpr std::string_view kSubEventNameKey = "subEventName";
inline constexpr std::string_view kDefaultImpression = "defaultImpression";
inline constexpr std::string_view kDefaultClick = "defaultClick";
inline constexpr std::string_view kInAppViewOpen = "inAppViewOpen";
inline constexpr std::string_view kInAppViewClose = "inAppViewClose";

// Time-position classes of slots.
inline constexpr int kTimePositionClassPreroll = 1;
inline constexpr int kTimePositionClassMidroll = 2;
inline constexpr int kTimePositionClassPostroll = 3;
inline constexpr int kTimePositionClassDisplay = 5;  // site-section non-temporal slots

// Request modes and capability states.
inline constexpr int kRequestModeOnDemand = 1;
inline constexpr int kRequestModeLive = 2;
inline constexpr int kCapabilityStatusOff = 0;
inline constexpr int kCapabilityStatusOn = 1;
inline constexpr int kParameterLevelGlobal = 1;
inline constexpr int kIdTypeCustom = 0;
inline constexpr int kDurationTypeExact = 1;
inline constexpr int kDurationTypeVariable = 2;

// Video states given to a context.
inline constexpr int kVideoStatePlaying = 1;
inline constexpr int kVideoStateCompleted = 4;

// A new ad manager, or none while tests make the client give none.
std::shared_ptr<AdManager> newAdManager();

// The client's log level (0 quiet).
void setLogLevel(int level);
int logLevel();

std::string productName();
std::string productVersion();

// Tests: the client gives no ad manager while set.
void setGivesNoAdManagerForTesting(bool givesNone);
// Tests: submitted contexts send nothing and wait for answerForTesting / failForTesting on the
// context (or their time-out) while set.
void setHoldsRequestsForTesting(bool holds);
bool holdsRequestsForTesting();

}  // namespace ads
