#pragma once
// The service's own request headers, shared by both web-API request layers, and the private key
// that identifies the client to the service.

#include <string_view>

#include "platform/foundation/Secret.h"

namespace zarn {

inline constexpr std::string_view kPrivateKeyHeader = "X-ZARN-Private-Key";
inline constexpr std::string_view kSessionTokenHeader = "X-ZARN-Session-Token";
inline constexpr std::string_view kLanguageCultureHeader = "languageCulture";

// Settings that hold the two private keys.
inline constexpr std::string_view kPrivateKeyHighDensityOrTabletSetting = "apiPrivateKeyHighDensityOrTablet";
inline constexpr std::string_view kPrivateKeyStandardPhoneSetting = "apiPrivateKeyStandardPhone";

// The private key of this device: the high-density-or-tablet key when the main screen's scale is
// 2 or more, when the device's model name contains "iPad", or when the model name is unknown;
// otherwise (a phone or media player with a standard screen) the standard-phone key.
ns::Secret privateKeyForThisDevice();

}  // namespace zarn
