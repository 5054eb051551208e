#pragma once
// The application's key-value store for small settings and state, persisted as an XML property list
// at home/Library/Preferences/<bundle identifier>.plist.
//
// Every change is written to disk at once, atomically (a temporary file renamed over the old one),
// so a value survives a restart of the store or a crash; synchronize() writes again only when an
// earlier write failed. A file that cannot be read is never overwritten: it is moved aside
// (renamed with a ".damaged-<seconds>" suffix) with a log line and the store starts empty.
//
// Values are ns::Value with the property-list representation of PropertyList.h: a date is stored
// through setDate() (whole seconds) and read with dateForKey(); bytes through setData() and
// dataForKey(). Readings follow the platform: an absent key reads as nothing, false or 0;
// integerForKey() and doubleForKey() also read numeric text; stringForKey() reads as ns::textValue does.
// Safe to use from any thread.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/TimeTypes.h"
#include "platform/foundation/Value.h"

namespace ns {

class UserDefaults {
public:
  static UserDefaults& standard();

  // A store over `file` (the standard one lives under the home folder). Loads the file at once.
  explicit UserDefaults(std::filesystem::path file);

  Value objectForKey(std::string_view key) const;                       // null when absent
  std::optional<std::string> stringForKey(std::string_view key) const;  // ns::textValue
  bool boolForKey(std::string_view key) const;
  std::int64_t integerForKey(std::string_view key) const;
  double doubleForKey(std::string_view key) const;
  Value arrayForKey(std::string_view key) const;       // null unless an array
  Value dictionaryForKey(std::string_view key) const;  // null unless a dictionary (dates are not)
  std::optional<WallTime> dateForKey(std::string_view key) const;
  std::optional<std::string> dataForKey(std::string_view key) const;
  bool hasKey(std::string_view key) const;
  Value dictionaryRepresentation() const;

  // Stores `value` under `key`; null removes the key. Returns false, with a log line and nothing
  // changed, when the value has no property-list form (a null inside it, for example).
  bool setObject(const Value& value, std::string_view key);
  void setBool(bool value, std::string_view key);
  void setInteger(std::int64_t value, std::string_view key);
  void setDouble(double value, std::string_view key);
  bool setDate(WallTime value, std::string_view key);
  void setData(std::string_view bytes, std::string_view key);
  void removeObjectForKey(std::string_view key);
  // Stores each value under its key (null removes it) and writes the file once for all of them:
  // for state kept under several keys that changes together. A value with no property-list form
  // is not stored (a log line), the others are; false when one was refused.
  bool setObjects(const std::vector<std::pair<std::string_view, Value>>& values);

  // True when everything is on disk.
  bool synchronize();

  const std::filesystem::path& file() const { return file_; }

private:
  void load();
  // Writes the whole store; called with mutex_ held.
  bool writeLocked();
  // Changes `key` in memory; whether it changed anything. False in `stored` when the value was
  // refused.
  bool changeLocked(const Value& value, std::string_view key, bool& stored);
  bool storeLocked(const Value& value, std::string_view key);

  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  Value values_ = Value::object();
  bool dirty_ = false;
  // False when a file we could not read could not be moved aside either: we then keep changes in
  // memory only rather than overwrite it.
  bool canWrite_ = true;
};

}  // namespace ns
