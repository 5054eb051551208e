#pragma once
// Values the application ships with (base URLs, application ids, keys): Resources/Settings.json,
// overlaid member by member by the JSON file named in $ZARN_SETTINGS, so that tests and local runs
// can point every outside service at 127.0.0.1. Read only through here.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

namespace ns {

class Settings {
public:
  // The merged settings object.
  static Value all();
  // A member as text ("" when absent).
  static std::string string(std::string_view key);
  static Value value(std::string_view key);  // null when absent

  // The settings in `text` (a JSON object, comments allowed); nullopt, with the reason in `error`,
  // when the text is not one. The one reader of settings files, the shipped one's check included.
  static std::optional<Value> parse(std::string_view text, std::string* error = nullptr);

  // The names of every setting that holds a base URL (ending in "BaseUrl", in any case).
  static std::vector<std::string> baseUrlKeys();

  // Points every setting that names a host the application talks to or opens at `serviceUrl`
  // ("http://127.0.0.1:8765"): a base URL ("...BaseUrl") becomes it, another web address keeps its
  // path and query on it, and a host the application opens (a key ending in "Host") becomes its
  // host and port. Gives the keys it changed.
  static std::vector<std::string> pointAtService(std::string_view serviceUrl);

  // Overrides one member for the rest of the process (the device shell's options).
  static void set(std::string_view key, Value value);
  // Overrides one member for the rest of the test (cleared by the test environment's reset).
  static void setForTesting(std::string_view key, Value value) { set(key, std::move(value)); }
};

}  // namespace ns
