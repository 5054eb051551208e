#include "platform/system/Keychain.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Encoding.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"

namespace sys {

namespace fs = std::filesystem;

namespace {

// One process-wide lock around every read-modify-write of the file.
std::mutex& fileMutex() {
  static std::mutex mutex;
  return mutex;
}

fs::path keychainPath() { return ns::libraryDirectory() / "keychain.json"; }

bool isItem(const ns::Value& item) {
  return item.is_object() && item.contains("service") && item["service"].is_string() && item.contains("account") &&
         item["account"].is_string() && item.contains("secret") && item["secret"].is_string();
}

void setAside(const fs::path& path) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(ns::Clock::current().now().time_since_epoch()).count();
  fs::path aside;
  for (int attempt = 0;; ++attempt) {
    aside = path.string() + ".damaged-" + std::to_string(seconds) + (attempt ? "-" + std::to_string(attempt) : "");
    if (!fs::exists(aside)) break;
  }
  std::error_code ec;
  fs::rename(path, aside, ec);
  ns::log(ns::LogLevel::Error,
          "Keychain: the item file could not be read; moved aside to " + aside.filename().string());
}

// The items array; a damaged file is moved aside and reads as empty.
ns::Value loadItems() {
  const fs::path path = keychainPath();
  auto text = ns::readFile(path);
  if (!text) return ns::Value::array();
  auto parsed = ns::readJSON(*text);
  const ns::Value* items = parsed ? ns::member(parsed.value, "items") : nullptr;
  if (!items || !items->is_array() || !std::all_of(items->begin(), items->end(), isItem)) {
    setAside(path);
    return ns::Value::array();
  }
  return *items;
}

bool saveItems(const ns::Value& items) {
  const ns::Value document = {{"version", 1}, {"items", items}};
  if (ns::writeFileAtomically(keychainPath(), ns::writeJSON(document, true), /*ownerOnly=*/true)) return true;
  ns::log(ns::LogLevel::Error, "Keychain: the item file could not be written");
  return false;
}

ns::Value::iterator findItem(ns::Value& items, std::string_view service, std::string_view account) {
  return std::find_if(items.begin(), items.end(), [&](const ns::Value& item) {
    return item["service"].get_ref<const std::string&>() == service &&
           item["account"].get_ref<const std::string&>() == account;
  });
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
  items.erase(it);
  return saveItems(items) ? KeychainStatus::Success : KeychainStatus::IOError;
}

}  // namespace sys
