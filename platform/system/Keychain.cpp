#include "platform/system/Keychain.h"

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Encoding.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/system/SealedBox.h"

namespace sys {

namespace fs = std::filesystem;

namespace {

// One process-wide lock around every read-modify-write of the file.
std::mutex& fileMutex() {
  static std::mutex mutex;
  return mutex;
}

fs::path keychainPath() { return ns::libraryDirectory() / "keychain.json"; }
fs::path keyPath() { return ns::libraryDirectory() / "keychain.key"; }

bool isText(const ns::Value& item, std::string_view name) {
  const ns::Value* member = ns::member(item, name);
  return member && member->is_string();
}

// An item as stored: its secret sealed, or (written by an older version) in clear.
bool isStoredItem(const ns::Value& item) {
  return isText(item, "service") && isText(item, "account") && (isText(item, "sealed") || isText(item, "secret"));
}

// What a sealed secret belongs to: moved to another item, it no longer opens.
std::string owner(const ns::Value& item) { return ns::writeJSON(ns::Value::array({item["service"], item["account"]})); }

void setAside(const fs::path& path, std::string_view what) {
  const auto aside = ns::moveDamagedFileAside(path);
  if (!aside) {
    ns::log(ns::LogLevel::Error, "Keychain: the " + std::string(what) + " could not be read nor moved aside");
    return;
  }
  ns::log(ns::LogLevel::Error,
          "Keychain: the " + std::string(what) + " could not be read; moved aside to " + aside->filename().string());
}

// The key that seals the secrets, kept in its own owner-only file so that the item file alone
// reveals nothing. nullopt when there is none (or it is damaged).
std::optional<std::string> readKey() {
  auto key = ns::readFile(keyPath());
  if (!key || key->size() != sys::kSealKeyBytes) return std::nullopt;
  return key;
}

std::optional<std::string> keyForWriting() {
  if (auto key = readKey()) return key;
  ns::removeInterruptedWrites(keyPath());
  if (fs::exists(keyPath())) setAside(keyPath(), "key file");
  std::string key = sys::newSealKey();
  if (!ns::writeFileAtomically(keyPath(), key, /*ownerOnly=*/true)) return std::nullopt;
  return key;
}

bool saveItems(const ns::Value& items);

// The items with their secrets in clear (in memory only). A file that cannot be read, or whose
// secrets do not open with the key, is moved aside and reads as empty; secrets an older version
// wrote in clear are sealed at once.
ns::Value loadItems() {
  const fs::path path = keychainPath();
  ns::removeInterruptedWrites(path);
  auto text = ns::readFile(path);
  if (!text) return ns::Value::array();
  auto parsed = ns::readJSON(*text);
  ns::Value items;
  if (const ns::Value* stored = parsed ? ns::member(parsed.value, "items") : nullptr) items = *stored;
  bool readable = items.is_array() && std::all_of(items.begin(), items.end(), isStoredItem);
  bool inClear = false;
  const std::optional<std::string> key = readable ? readKey() : std::nullopt;
  for (auto it = items.begin(); readable && it != items.end(); ++it) {
    ns::Value& item = *it;
    if (!isText(item, "sealed")) {
      inClear = true;
      continue;
    }
    auto secret =
        key ? sys::openSealedSecret(*key, item["sealed"].get_ref<const std::string&>(), owner(item)) : std::nullopt;
    readable = secret.has_value();
    if (readable) item = {{"service", item["service"]}, {"account", item["account"]}, {"secret", *secret}};
  }
  if (!readable) {
    setAside(path, "item file");
    return ns::Value::array();
  }
  if (inClear) saveItems(items);
  return items;
}

bool saveItems(const ns::Value& items) {
  const std::optional<std::string> key = keyForWriting();
  ns::Value stored = ns::Value::array();
  for (const ns::Value& item : items) {
    if (!key) break;
    stored.push_back({{"service", item["service"]},
                      {"account", item["account"]},
                      {"sealed", sys::sealSecret(*key, item["secret"].get_ref<const std::string&>(), owner(item))}});
  }
  const ns::Value document = {{"version", 2}, {"items", stored}};
  if (key && ns::writeFileAtomically(keychainPath(), ns::writeJSON(document, true), /*ownerOnly=*/true)) return true;
  ns::log(ns::LogLevel::Error, "Keychain: the item file could not be written");
  return false;
}

bool isItem(const ns::Value& item, std::string_view service, std::string_view account) {
  return item["service"].get_ref<const std::string&>() == service &&
         item["account"].get_ref<const std::string&>() == account;
}

ns::Value::iterator findItem(ns::Value& items, std::string_view service, std::string_view account) {
  return std::find_if(items.begin(), items.end(),
                      [&](const ns::Value& item) { return isItem(item, service, account); });
}

// Removes every copy of the item after `kept` (a file can hold one item twice, written by hand or
// by another program); the count removed.
std::size_t removeCopiesAfter(ns::Value& items, ns::Value::iterator kept, std::string_view service,
                              std::string_view account) {
  const auto from = std::next(kept) - items.begin();
  std::size_t removed = 0;
  for (auto at = static_cast<std::size_t>(from); at < items.size();) {
    if (isItem(items[at], service, account)) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
      ++removed;
    } else {
      ++at;
    }
  }
  return removed;
}

bool validKey(std::string_view service, std::string_view account) {
  return !service.empty() && !account.empty() && ns::isValidUTF8(service) && ns::isValidUTF8(account);
}

enum class Mode { Add, Update, AddOrUpdate };

KeychainStatus store(std::string_view service, std::string_view account, std::string_view secret, Mode mode) {
  if (!validKey(service, account) || !ns::isValidUTF8(secret)) return KeychainStatus::BadParameter;
  std::lock_guard lock(fileMutex());
  ns::Value items = loadItems();
  auto it = findItem(items, service, account);
  if (it != items.end()) {
    if (mode == Mode::Add) return KeychainStatus::DuplicateItem;
    (*it)["secret"] = std::string(secret);
    removeCopiesAfter(items, it, service, account);  // no older secret stays behind it
  } else {
    if (mode == Mode::Update) return KeychainStatus::ItemNotFound;
    items.push_back(
        {{"service", std::string(service)}, {"account", std::string(account)}, {"secret", std::string(secret)}});
  }
  return saveItems(items) ? KeychainStatus::Success : KeychainStatus::IOError;
}

}  // namespace

KeychainStatus Keychain::addGenericPassword(std::string_view service, std::string_view account,
                                            std::string_view secret) {
  return store(service, account, secret, Mode::Add);
}

KeychainStatus Keychain::updateGenericPassword(std::string_view service, std::string_view account,
                                               std::string_view secret) {
  return store(service, account, secret, Mode::Update);
}

KeychainStatus Keychain::setGenericPassword(std::string_view service, std::string_view account,
                                            std::string_view secret) {
  return store(service, account, secret, Mode::AddOrUpdate);
}

std::optional<std::string> Keychain::genericPassword(std::string_view service, std::string_view account,
                                                     KeychainStatus* status) {
  auto report = [status](KeychainStatus value) {
    if (status) *status = value;
  };
  if (!validKey(service, account)) {
    report(KeychainStatus::BadParameter);
    return std::nullopt;
  }
  std::lock_guard lock(fileMutex());
  ns::Value items = loadItems();
  auto it = findItem(items, service, account);
  if (it == items.end()) {
    report(KeychainStatus::ItemNotFound);
    return std::nullopt;
  }
  report(KeychainStatus::Success);
  return (*it)["secret"].get<std::string>();
}

KeychainStatus Keychain::deleteGenericPassword(std::string_view service, std::string_view account) {
  if (!validKey(service, account)) return KeychainStatus::BadParameter;
  std::lock_guard lock(fileMutex());
  ns::Value items = loadItems();
  auto it = findItem(items, service, account);
  if (it == items.end()) return KeychainStatus::ItemNotFound;
  // Every copy goes: a second one would keep the secret (a session token after sign-out).
  removeCopiesAfter(items, it, service, account);
  items.erase(it);
  return saveItems(items) ? KeychainStatus::Success : KeychainStatus::IOError;
}

std::vector<Keychain::ItemName> Keychain::itemNames() {
  std::lock_guard lock(fileMutex());
  std::vector<ItemName> names;
  for (const ns::Value& item : loadItems()) {
    names.push_back({item["service"].get<std::string>(), item["account"].get<std::string>()});
  }
  return names;
}

}  // namespace sys
