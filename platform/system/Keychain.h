#pragma once
// The keychain: generic password items, one secret per (service, account).
//
// Items live in one file in the application home (Library/keychain.json), readable and writable
// by its owner only (0600), rewritten atomically on every change. Each secret is sealed
// (AES-256-GCM, bound to its service and account) with a key kept in a second owner-only file
// (Library/keychain.key), so that the item file alone, copied or backed up, reveals nothing.
// Secrets an older version stored in clear are sealed when the file is next read. A file that
// cannot be read as a keychain, or whose secrets do not open, is moved aside
// (keychain.json.damaged-<time>) and never overwritten in place. Secrets are never logged.
// A file that holds one item twice reads as its first copy; an update or a delete of the item
// takes every copy with it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

enum class KeychainStatus {
  Success,
  ItemNotFound,
  DuplicateItem,
  BadParameter,  // an empty service or account
  IOError,       // the file could not be written
};

class Keychain {
public:
  static KeychainStatus addGenericPassword(std::string_view service, std::string_view account, std::string_view secret);
  // The secret, or nothing (with the reason in `status` when given).
  static std::optional<std::string> genericPassword(std::string_view service, std::string_view account,
                                                    KeychainStatus* status = nullptr);
  static KeychainStatus updateGenericPassword(std::string_view service, std::string_view account,
                                              std::string_view secret);
  // Adds the item, or updates it when it exists.
  static KeychainStatus setGenericPassword(std::string_view service, std::string_view account, std::string_view secret);
  static KeychainStatus deleteGenericPassword(std::string_view service, std::string_view account);

  // What the items are stored under, in the order they were added; never their secrets.
  struct ItemName {
    std::string service;
    std::string account;
  };
  static std::vector<ItemName> itemNames();
};

}  // namespace sys
