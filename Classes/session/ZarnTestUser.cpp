/*
 * Keeps testers' device settings in user defaults: six on/off switches read and written one key at
 * a time, a hand-kept list of push channels, the push test channel flag and the push token. Debug
 * mode is reached by matching a search term against a setting. While no switch has been stored, an
 * access-code prompt comes first, and its answer arrives through alertViewClickedButtonAtIndex.
 * Push operations go through the shared push client and report to the caller's completion with
 * push errors turned into zarn errors.
 */
#include "Classes/session/ZarnTestUser.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Classes/api/ZMError.h"
#include "Classes/interface/StandardAlerts.h"
#include "Classes/session/ZMSession.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Secret.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/TextCase.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/vendor/push/PushClient.h"

namespace {

// These are the switch keys that clearDebugSettings removes and needSecureCodeConfirmation tests,
// so a new switch must be listed here for Reset to clear it and for the prompt rule to see it.
constexpr std::array<std::string_view, 6> kSwitchKeys = {kTestUserUsesStagingApiKey, kTestUserUsesTestAdNetworkKey,
                                                         kDisableComScoreKey,        kDisableConvivaKey,
                                                         kShowBitratesKey,           kEnableLogsKey};
constexpr std::string_view kDeviceNameField = "deviceName";

// An absent key reads as false, so a switch that was never set is off.
bool switchValue(std::string_view key) { return ns::UserDefaults::standard().boolForKey(key); }

void storeSwitch(bool value, std::string_view key) {
  ns::UserDefaults::standard().setBool(value, key);
  ns::UserDefaults::standard().synchronize();
}

std::optional<zarn::Error> toError(const std::optional<push::Error>& error) {
  if (!error) return std::nullopt;
  return zarn::Error(error->domain, error->code, error->description);
}

// A completion that the request cannot reach the push service for.
void completeRefused(const ZarnTestUser::Completion& completion, const std::string& reason) {
  if (completion) completion(false, ZMError::errorWithCode(ZMError::kInvalidArgumentsCode, reason));
}

}  // namespace

ZarnTestUser& ZarnTestUser::defaultTestUser() {
  static ns::SingletonHolder<ZarnTestUser> holder;
  return holder.get();
}

// Switches

bool ZarnTestUser::useStagingApi() const { return switchValue(kTestUserUsesStagingApiKey); }

void ZarnTestUser::setUseStagingApi(bool useStagingApi) { storeSwitch(useStagingApi, kTestUserUsesStagingApiKey); }

bool ZarnTestUser::useTestAdNetwork() const { return switchValue(kTestUserUsesTestAdNetworkKey); }

void ZarnTestUser::setUseTestAdNetwork(bool useTestAdNetwork) {
  storeSwitch(useTestAdNetwork, kTestUserUsesTestAdNetworkKey);
  // Posted after the value is stored and whether or not it changed, so observers read the new
  // value.
  ns::NotificationCenter::defaultCenter().post(kZarnTestUserUseTestAdNetworkChanged, this);
}

// The stored key is a disable flag, so an absent key means on and setDisableComScore(true) turns
// it off; useConviva works the same way.
bool ZarnTestUser::useComScore() const { return !switchValue(kDisableComScoreKey); }

void ZarnTestUser::setDisableComScore(bool disable) { storeSwitch(disable, kDisableComScoreKey); }

bool ZarnTestUser::useConviva() const { return !switchValue(kDisableConvivaKey); }

void ZarnTestUser::setDisableConviva(bool disable) { storeSwitch(disable, kDisableConvivaKey); }

bool ZarnTestUser::showBitrates() const { return switchValue(kShowBitratesKey); }

void ZarnTestUser::setShowBitrates(bool show) { storeSwitch(show, kShowBitratesKey); }

bool ZarnTestUser::isLogEnabled() const { return switchValue(kEnableLogsKey); }

void ZarnTestUser::setEnableLog(bool enable) { storeSwitch(enable, kEnableLogsKey); }

void ZarnTestUser::clearDebugSettings() {
  for (auto key : kSwitchKeys) ns::UserDefaults::standard().removeObjectForKey(key);
  ns::UserDefaults::standard().synchronize();
}

// Only the key's presence is tested, not its value, so a switch stored as false still skips the
// prompt until Reset removes the keys.
bool ZarnTestUser::needSecureCodeConfirmation() const {
  return std::none_of(kSwitchKeys.begin(), kSwitchKeys.end(),
                      [](auto key) { return ns::UserDefaults::standard().hasKey(key); });
}

// Debug-mode entry

bool ZarnTestUser::registerIfUsingSearchSecret(const std::string& term) {
  const std::string searchTerm = ns::Settings::string(kDebugSearchTermSetting);
  // An empty setting turns the entry off. Only the typed term is lowercased, so a typed "DeBug"
  // matches a setting of "debug".
  if (searchTerm.empty() || ns::lowercased(term) != searchTerm) return false;

  if (needSecureCodeConfirmation()) {
    StandardAlerts::Prompt prompt;
    prompt.title = "Please enter your secret code below to enter the debug mode";
    prompt.message = "\n\n";
    prompt.cancelButtonTitle = ns::localizedString("alert_button_cancel");
    prompt.okButtonTitle = ns::localizedString("alert_button_ok");
    prompt.autocorrection = false;
    // The prompt answers through alertViewClickedButtonAtIndex and holds the store only by a weak
    // reference.
    StandardAlerts::current()->showPrompt(prompt, weak_from_this());
  } else {
    postWillEnterDebugScreen();
  }
  return true;
}

void ZarnTestUser::alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) {
  if (buttonIndex == alert.cancelButtonIndex()) return;

  const ns::Secret accessCode(ns::Settings::string(kDebugAccessCodeSetting));
  const std::string entered = StandardAlerts::current()->enteredText(alert);
  // An empty access-code setting matches nothing, so with no code configured the prompt can never
  // be passed.
  if (!accessCode.empty() && entered == accessCode.reveal()) {
    // Unlike the no-prompt path, which posts at once, this path posts after
    // kDebugScreenDelaySeconds, 0.5 s.
    ns::dispatchAfter(kDebugScreenDelaySeconds, [] {
      ns::NotificationCenter::defaultCenter().post(kZarnTestUserWillEnterDebugScreenNotification);
    });
    return;
  }
  // A wrong code shows only an error alert and the prompt does not come back, so the tester must
  // submit the search term again.
  ui::AlertView::create("Error", "Your secret code is wrong.", {}, "OK")->show();
}

void ZarnTestUser::postWillEnterDebugScreen() {
  ns::NotificationCenter::defaultCenter().post(kZarnTestUserWillEnterDebugScreenNotification);
}

// Push token and country

void ZarnTestUser::setDeviceToken(const std::optional<std::string>& token) {
  // A missing token leaves any stored one in place rather than erasing it.
  if (!token) return;
  ns::UserDefaults::standard().setObject(*token, kDevicePushTokenKey);
}

std::optional<std::string> ZarnTestUser::getDeviceToken() const {
  const ns::Value token = ns::UserDefaults::standard().objectForKey(kDevicePushTokenKey);
  if (!token.is_string()) return std::nullopt;
  return token.get<std::string>();
}

std::string ZarnTestUser::getCountryCode() const { return ZMSession::sharedInstance().countryCode(); }

// Channels added by hand

std::optional<std::vector<std::string>> ZarnTestUser::getPushTags() const {
  const ns::Value stored = ns::UserDefaults::standard().arrayForKey(kCustomPushChannelsKey);
  // No stored array gives nullopt and an empty array gives an empty list; entries that are not
  // text are dropped, so ["a", 3] reads as ["a"].
  if (!stored.is_array()) return std::nullopt;
  std::vector<std::string> tags;
  for (const auto& tag : stored) {
    if (tag.is_string()) tags.push_back(tag.get<std::string>());
  }
  return tags;
}

void ZarnTestUser::storePushTags(const std::vector<std::string>& tags) {
  ns::UserDefaults::standard().setObject(ns::Value(tags), kCustomPushChannelsKey);
}

void ZarnTestUser::clearAllDebugPushTags() { ns::UserDefaults::standard().removeObjectForKey(kCustomPushChannelsKey); }

void ZarnTestUser::addNewTag(const std::optional<std::string>& name, Completion completion) {
  if (!name) {
    if (completion) completion(false, std::nullopt);
    return;
  }
  push::PushClient::shared().subscribeToChannelInBackground(
      *name,
      [name = *name, completion = std::move(completion)](bool succeeded, const std::optional<push::Error>& error) {
        if (succeeded) {
          // The list is read again when the reply arrives, so channels stored in the meantime are
          // kept; the name is appended even if it is already there, so the list can hold
          // duplicates.
          auto& store = ZarnTestUser::defaultTestUser();
          auto tags = store.getPushTags().value_or(std::vector<std::string>());
          tags.push_back(name);
          store.storePushTags(tags);
        }
        if (completion) completion(succeeded, toError(error));
      });
}

void ZarnTestUser::removeTag(const std::optional<std::string>& name, Completion completion) {
  // Each refusal completes synchronously with kInvalidArgumentsCode and touches neither the list
  // nor the push service.
  if (!name) return completeRefused(completion, "No push channel name.");
  auto tags = getPushTags();
  if (!tags) return completeRefused(completion, "No push channels are stored.");
  const auto entry = std::find(tags->begin(), tags->end(), *name);
  if (entry == tags->end()) return completeRefused(completion, "No stored push channel is named " + *name + ".");

  // The entry is removed and the list stored before unsubscribing, so a failed unsubscribe still
  // leaves it out of the list; if the name appears more than once, only the first entry goes.
  tags->erase(entry);
  storePushTags(*tags);
  push::PushClient::shared().unsubscribeFromChannelInBackground(
      *name, [completion = std::move(completion)](bool succeeded, const std::optional<push::Error>& error) {
        if (completion) completion(succeeded, toError(error));
      });
}

// The push test channel

bool ZarnTestUser::subscribedToPushTestChannel() const {
  return ns::UserDefaults::standard().boolForKey(kSubscribeToPushTestChannelKey);
}

void ZarnTestUser::subscribeTestPushChannel(bool subscribe, Completion completion) {
  auto done = [subscribe, completion = std::move(completion)](bool succeeded, const std::optional<push::Error>& error) {
    // The flag records the requested state only when the push call succeeded, so a failure leaves
    // it as it was.
    if (succeeded) ns::UserDefaults::standard().setBool(subscribe, kSubscribeToPushTestChannelKey);
    if (completion) completion(succeeded, toError(error));
  };
  const std::string channel(kZarnPushTestChannel);
  if (subscribe) {
    push::PushClient::shared().subscribeToChannelInBackground(channel, std::move(done));
  } else {
    push::PushClient::shared().unsubscribeFromChannelInBackground(channel, std::move(done));
  }
}

// The device name on the installation record

void ZarnTestUser::updateDeviceName(const std::string& name, Completion completion) {
  auto& client = push::PushClient::shared();
  // The name is set on the installation record first and then saved; the completion reports the
  // save.
  client.setInstallationObject(name, kDeviceNameField);
  client.saveInstallationInBackground(
      [completion = std::move(completion)](bool succeeded, const std::optional<push::Error>& error) {
        if (completion) completion(succeeded, toError(error));
      });
}

void ZarnTestUser::getDeviceName(DeviceNameCompletion completion) {
  push::PushClient::shared().fetchInstallationInBackground(
      [completion = std::move(completion)](const ns::Value& fields, const std::optional<push::Error>& error) {
        if (!completion) return;
        if (error) {
          // The push error is not passed on: a failed fetch gives false with no error and no name.
          completion(false, std::nullopt, std::nullopt);
          return;
        }
        const ns::Value* name = ns::member(fields, kDeviceNameField);
        // A fetched record without a text deviceName still succeeds, with no name.
        completion(true, std::nullopt,
                   name && name->is_string() ? std::optional<std::string>(name->get<std::string>()) : std::nullopt);
      });
}
