#include "platform/foundation/Settings.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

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
  Value parsed = readJSONLenient(*text).value;
  if (!parsed.is_object()) {
    log(LogLevel::Error, "Settings: " + path.string() + " is not a JSON object; ignored");
    return Value::object();
  }
  return parsed;
}

struct SettingsStore {
  std::mutex mutex;
  Value merged;

  SettingsStore() {
    merged = readSettingsFile(resourcePath("Settings.json"));
    if (const char* overlay = std::getenv("ZARN_SETTINGS"); overlay && *overlay) {
      merged.merge_patch(readSettingsFile(overlay));
    }
  }
};

SettingsStore& store() {
  static SingletonHolder<SettingsStore> holder;
  return holder.get();
}

}  // namespace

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
    if (key.size() >= kSuffix.size() &&
        equalsIgnoringCase(std::string_view(key).substr(key.size() - kSuffix.size()), kSuffix)) {
      keys.push_back(key);
    }
  }
  return keys;
}

void Settings::set(std::string_view key, Value value) {
  auto& s = store();
  std::lock_guard lock(s.mutex);
  s.merged[std::string(key)] = std::move(value);
}

}  // namespace ns
