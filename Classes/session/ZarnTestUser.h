#pragma once
// The switches with which testers change the application's behaviour on a device, the push
// channels they add by hand, the push test channel, the device's push token and the device name
// on the push installation record, and the hidden entry into debug mode. Every value lives in user
// defaults and survives restarts; the store itself holds nothing.
//
// Debug mode is entered from the search screen with the debug search term; on a device where no
// switch has been set yet (again after a Reset), an access code is asked first. Both texts are
// settings ("debugSearchTerm", "debugAccessCode").
//
// Push calls go through the push service client, whose completions arrive on the main queue; every
// completion given runs exactly once. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/api/ZarnError.h"
#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"

// The six switches.
inline constexpr std::string_view kTestUserUsesStagingApiKey = "TestUserUsesStagingApi";
inline constexpr std::string_view kTestUserUsesTestAdNetworkKey = "TestUserUsesTestAdNetwork";
inline constexpr std::string_view kDisableComScoreKey = "disableComScore";
inline constexpr std::string_view kDisableConvivaKey = "disableConviva";
inline constexpr std::string_view kShowBitratesKey = "showBitrates";
inline constexpr std::string_view kEnableLogsKey = "enableLogs";
// The push data.
inline constexpr std::string_view kCustomPushChannelsKey = "customPushChannels";
inline constexpr std::string_view kSubscribeToPushTestChannelKey = "subscribeToPushTestChannel";
inline constexpr std::string_view kDevicePushTokenKey = "kDevicePushToken";

inline constexpr std::string_view kZarnPushTestChannel = "ZARN_TEST_CHANNEL";
// Posted (the store as sender) on every change of the test-ad-network switch.
inline constexpr std::string_view kZarnTestUserUseTestAdNetworkChanged = "ZarnTestUserUseTestAdNetworkChanged";
// Posted (no object) when debug mode is entered.
inline constexpr std::string_view kZarnTestUserWillEnterDebugScreenNotification =
    "kZarnTestUserWillEnterDebugScreenNotification";

// Settings holding the debug search term and the access code.
inline constexpr std::string_view kDebugSearchTermSetting = "debugSearchTerm";
inline constexpr std::string_view kDebugAccessCodeSetting = "debugAccessCode";

class ZarnTestUser : public ui::AlertViewDelegate, public std::enable_shared_from_this<ZarnTestUser> {
public:
  using Completion = std::function<void(bool success, const std::optional<zarn::Error>& error)>;
  using DeviceNameCompletion = std::function<void(bool success, const std::optional<zarn::Error>& error,
                                                  const std::optional<std::string>& name)>;

  // Debug mode opens this long after the right access code was entered.
  static constexpr double kDebugScreenDelaySeconds = 0.5;

  static ZarnTestUser& defaultTestUser();

  // Switches: absent means off. Each setter stores its key and writes to disk at once.
  bool useStagingApi() const;
  void setUseStagingApi(bool useStagingApi);
  bool useTestAdNetwork() const;
  // Also posts kZarnTestUserUseTestAdNetworkChanged, even when the value does not change.
  void setUseTestAdNetwork(bool useTestAdNetwork);
  // Audience measurement and video-quality analytics are on unless switched off.
  bool useComScore() const;
  void setDisableComScore(bool disable);
  bool useConviva() const;
  void setDisableConviva(bool disable);
  bool showBitrates() const;
  void setShowBitrates(bool show);
  bool isLogEnabled() const;
  void setEnableLog(bool enable);
  // The debug screen's Reset: removes the six switches (push data and token stay).
  void clearDebugSettings();
  // True while none of the six switches holds a value.
  bool needSecureCodeConfirmation() const;

  // Called by the search screen with the submitted term. True for the debug search term (in any
  // letter case): the access-code prompt is shown, or debug mode is entered at once when a switch
  // is set. False for anything else (the search goes on).
  bool registerIfUsingSearchSecret(const std::string& term);
  // The access-code prompt's buttons.
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

  // The push token as hexadecimal text; a missing one changes nothing.
  void setDeviceToken(const std::optional<std::string>& token);
  std::optional<std::string> getDeviceToken() const;
  // The session's country code.
  std::string getCountryCode() const;

  // Channels added by hand.
  std::optional<std::vector<std::string>> getPushTags() const;
  // Forgets the list without unsubscribing.
  void clearAllDebugPushTags();
  // Subscribes; on success appends the name to the stored list. A missing name completes with
  // (false, no error) at once.
  void addNewTag(const std::optional<std::string>& name, Completion completion);
  // Removes the first stored entry with this name at once, then unsubscribes (the entry stays
  // removed when that fails). A missing name, no stored list or no such entry completes with
  // false and an error.
  void removeTag(const std::optional<std::string>& name, Completion completion);

  // The push test channel.
  bool subscribedToPushTestChannel() const;
  void subscribeTestPushChannel(bool subscribe, Completion completion);

  // The device name on the push installation record.
  void updateDeviceName(const std::string& name, Completion completion);
  void getDeviceName(DeviceNameCompletion completion);

  // The entries of the debug screen's log list, an array of {"kDebugDataKeyLog": text,
  // "kDebugDataKeyLogDate": date text}: none are kept, so it is null.
  ns::Value getLogs() const { return nullptr; }
  void log(const std::string&) {}

private:
  void postWillEnterDebugScreen();
  void storePushTags(const std::vector<std::string>& tags);
};
