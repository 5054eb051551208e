/*
 * Holds the process's settings as one JSON object: the shipped Settings.json with the file named
 * in ZARN_SETTINGS applied over it as a merge patch, built on first use and guarded by one mutex.
 * Readers get copies made under the lock, set writes one member, and pointAtService rewrites
 * string members through set. A file that cannot be read or parsed is logged and treated as an
 * empty object.
 */
#include "platform/foundation/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/TextCase.h"

namespace ns {

namespace {

Value readSettingsFile(const std::filesystem::path& path) {
  auto text = readFile(path);
  if (!text) {
    log(LogLevel::Error, "Settings: cannot read " + path.string());
    return Value::object();
  }
  std::string error;
  auto parsed = Settings::parse(*text, &error);
  if (!parsed) {
    log(LogLevel::Error, "Settings: " + path.string() + " is not a JSON object (" + error + "); ignored");
    return Value::object();
  }
  return std::move(*parsed);
}

struct SettingsStore {
  std::mutex mutex;
  Value merged;

  SettingsStore() {
    merged = readSettingsFile(resourcePath("Settings.json"));
    // An unset or empty variable means no overlay.
    if (const char* overlay = std::getenv("ZARN_SETTINGS"); overlay && *overlay) {
      merged.merge_patch(readSettingsFile(overlay));
    }
  }
};

// The holder registers a reset, so after the singletons are reset the next call builds the store
// again, rereading both files and dropping every value given to set.
SettingsStore& store() {
  static SingletonHolder<SettingsStore> holder;
  return holder.get();
}

}  // namespace

std::optional<Value> Settings::parse(std::string_view text, std::string* error) {
  auto read = readJSONLenient(text);
  if (!read) {
    if (error) *error = read.error;
    return std::nullopt;
  }
  // Lenient JSON that parses to an array or a scalar is still refused.
  if (!read.value.is_object()) {
    if (error) *error = "its top is not an object";
    return std::nullopt;
  }
  return std::move(read.value);
}

Value Settings::all() {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  return s.merged;
}

Value Settings::value(std::string_view key) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  const Value* m = member(s.merged, key);
  return m ? *m : Value();
}

std::string Settings::string(std::string_view key) { return stringValue(value(key)); }

std::vector<std::string> Settings::baseUrlKeys() {
  constexpr std::string_view kSuffix = "baseurl";
  std::vector<std::string> keys;
  const Value settings = all();
  for (const auto& [key, value] : settings.items()) {
    // Case-insensitive suffix test: "apiBaseURL" matches, and keys shorter than the suffix are
    // skipped before substr is reached.
    if (key.size() >= kSuffix.size() &&
        equalsIgnoringCase(std::string_view(key).substr(key.size() - kSuffix.size()), kSuffix)) {
      keys.push_back(key);
    }
  }
  return keys;
}

std::vector<std::string> Settings::pointAtService(std::string_view serviceUrl) {
  while (serviceUrl.ends_with('/')) serviceUrl.remove_suffix(1);
  const auto afterScheme = [](std::string_view url) -> std::optional<std::string_view> {
    for (std::string_view scheme : {"http://", "https://"}) {
      if (url.size() > scheme.size() && equalsIgnoringCase(url.substr(0, scheme.size()), scheme)) {
        return url.substr(scheme.size());
      }
    }
    return std::nullopt;
  };
  const std::string_view authority = afterScheme(serviceUrl).value_or(serviceUrl);
  const auto baseUrls = baseUrlKeys();
  std::vector<std::string> changed;
  // A copy: set takes the same non-recursive mutex, so the loop must not hold it.
  const Value settings = all();
  for (const auto& [key, value] : settings.items()) {
    if (!value.is_string()) continue;
    const std::string text = value.get<std::string>();
    std::optional<std::string> redirected;
    if (std::find(baseUrls.begin(), baseUrls.end(), key) != baseUrls.end()) {
      redirected = std::string(serviceUrl);
    } else if (const auto rest = afterScheme(text)) {
      const std::size_t slash = rest->find_first_of("/?#");
      redirected = std::string(serviceUrl) + std::string(slash == std::string_view::npos ? "" : rest->substr(slash));
    } else if (key.size() > 4 && std::string_view(key).ends_with("Host")) {
      redirected = std::string(authority);
    }
    if (!redirected) continue;
    set(key, *redirected);
    changed.push_back(key);
  }
  return changed;
}

void Settings::set(std::string_view key, Value value) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.merged[std::string(key)] = std::move(value);
}

}  // namespace ns
