/*
 * Keeps a dictionary of property-list values in memory and mirrors it to one plist file, which is
 * read once at construction and rewritten whole after each change. Every public call takes mutex_,
 * and the *Locked helpers expect it to be held already. Setters go through changeLocked, which
 * reports whether the dictionary really changed, so storing an equal value writes nothing. A
 * damaged file is moved aside and the defaults start empty. If it cannot be moved, canWrite_ is
 * cleared and changes stay in memory only.
 */
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"

namespace ns {

namespace fs = std::filesystem;

namespace {

// With an empty bundle identifier the file becomes Preferences/defaults.plist under the library
// directory.
fs::path standardFile() {
  std::string identifier = Bundle::mainBundle().bundleIdentifier();
  if (identifier.empty()) identifier = "defaults";
  return libraryDirectory() / "Preferences" / (identifier + ".plist");
}

}  // namespace

UserDefaults& UserDefaults::standard() {
  static SingletonHolder<UserDefaults> holder([] { return std::make_shared<UserDefaults>(standardFile()); });
  return holder.get();
}

UserDefaults::UserDefaults(fs::path file) : file_(std::move(file)) { load(); }

void UserDefaults::load() {
  removeInterruptedWrites(file_);
  std::error_code ec;
  // symlink_status counts a dangling symlink as existing, so it is treated as damaged. A missing
  // file, or one whose status cannot be read, leaves values_ empty with no log.
  if (!fs::exists(fs::symlink_status(file_, ec))) return;
  std::string reason;
  if (auto bytes = readFile(file_)) {
    if (auto parsed = parsePropertyList(*bytes, &reason)) {
      // Only a dictionary at the top level is accepted; a valid plist holding an array or a scalar
      // takes the damaged path.
      if (parsed->is_object()) {
        values_ = std::move(*parsed);
        return;
      }
      reason = "not a dictionary";
    }
  } else {
    reason = "cannot read the file";
  }
  if (auto target = moveDamagedFileAside(file_)) {
    logf(LogLevel::Error, "UserDefaults: {} is damaged ({}); moved it to {} and started empty", file_.string(), reason,
         target->string());
  } else {
    canWrite_ = false;
    logf(LogLevel::Error, "UserDefaults: {} is damaged ({}) and cannot be moved aside; changes stay in memory",
         file_.string(), reason);
  }
}

// After a failed or withheld write dirty_ stays true, so synchronize() tries again later, or keeps
// returning false while canWrite_ is off.
bool UserDefaults::writeLocked() {
  if (!canWrite_) {
    dirty_ = true;
    return false;
  }
  std::string reason;
  auto xml = propertyListXML(values_, &reason);
  const bool ok = xml && writeFileAtomically(file_, *xml);
  if (!ok)
    logf(LogLevel::Error, "UserDefaults: cannot write {}{}", file_.string(), reason.empty() ? "" : " (" + reason + ")");
  dirty_ = !ok;
  return ok;
}

// Returns whether values_ changed, while `stored` says whether the value was accepted. A null
// value removes the key, and removing an absent key still counts as stored.
bool UserDefaults::changeLocked(const Value& value, std::string_view key, bool& stored) {
  stored = true;
  if (value.is_null()) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    values_.erase(it);
    return true;
  }
  std::string reason;
  if (!hasPropertyListForm(value, &reason)) {
    logf(LogLevel::Error, "UserDefaults: nothing stored under \"{}\": {}", key, reason);
    stored = false;
    return false;
  }
  auto it = values_.find(key);
  if (it != values_.end() && *it == value) return false;
  values_[std::string(key)] = value;
  return true;
}

bool UserDefaults::storeLocked(const Value& value, std::string_view key) {
  bool stored = true;
  // The result reports acceptance only; a failed file write is logged and left to synchronize().
  if (changeLocked(value, key, stored)) writeLocked();
  return stored;
}

bool UserDefaults::setObjects(const std::vector<std::pair<std::string_view, Value>>& values) {
  std::lock_guard lock(mutex_);
  bool allStored = true;
  bool changed = false;
  for (const auto& [key, value] : values) {
    bool stored = true;
    // The call comes before `|| changed`, so every pair is applied even after an earlier one
    // changed something; the whole batch then costs one file write.
    changed = changeLocked(value, key, stored) || changed;
    allStored = allStored && stored;
  }
  if (changed) writeLocked();
  return allStored;
}

Value UserDefaults::objectForKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  const Value* m = member(values_, key);
  return m ? *m : Value();
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const {
  return textValue(objectForKey(key));
}

bool UserDefaults::boolForKey(std::string_view key) const { return boolValue(objectForKey(key)); }
std::int64_t UserDefaults::integerForKey(std::string_view key) const { return integerValue(objectForKey(key)); }
double UserDefaults::doubleForKey(std::string_view key) const { return doubleValue(objectForKey(key)); }

Value UserDefaults::arrayForKey(std::string_view key) const {
  Value v = objectForKey(key);
  return v.is_array() ? v : Value();
}

Value UserDefaults::dictionaryForKey(std::string_view key) const {
  Value v = objectForKey(key);
  // Dates are kept as objects, so isDateValue keeps them from being returned as dictionaries.
  return v.is_object() && !isDateValue(v) ? v : Value();
}

std::optional<WallTime> UserDefaults::dateForKey(std::string_view key) const {
  return dateFromValue(objectForKey(key));
}
std::optional<std::string> UserDefaults::dataForKey(std::string_view key) const {
  return dataFromValue(objectForKey(key));
}

bool UserDefaults::hasKey(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return hasMember(values_, key);
}

Value UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so the caller holds no reference into values_.
  return values_;
}

bool UserDefaults::setObject(const Value& value, std::string_view key) {
  std::lock_guard lock(mutex_);
  return storeLocked(value, key);
}

void UserDefaults::setBool(bool value, std::string_view key) { setObject(Value(value), key); }
void UserDefaults::setInteger(std::int64_t value, std::string_view key) { setObject(Value(value), key); }
void UserDefaults::setDouble(double value, std::string_view key) { setObject(Value(value), key); }
bool UserDefaults::setDate(WallTime value, std::string_view key) { return setObject(dateValue(value), key); }
void UserDefaults::setData(std::string_view bytes, std::string_view key) { setObject(dataValue(bytes), key); }
void UserDefaults::removeObjectForKey(std::string_view key) { setObject(Value(), key); }

bool UserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  // The file is rewritten only when an earlier write failed or was withheld; otherwise this
  // returns true without touching the disk.
  return dirty_ ? writeLocked() : true;
}

}  // namespace ns
