#pragma once
// The application bundle: its information dictionary (Resources/Info.plist) and its resources.
// Loaded once, on first use; a missing or damaged Info.plist gives an empty dictionary and a log line.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace ns {

class Bundle {
public:
  static Bundle& mainBundle();

  // Reads the information dictionary at `infoPlist`.
  explicit Bundle(const std::filesystem::path& infoPlist);

  const Value& infoDictionary() const { return info_; }
  Value infoValue(std::string_view key) const;  // null when absent

  std::string bundleIdentifier() const;    // "CFBundleIdentifier"
  std::string bundleName() const;          // "CFBundleName"
  std::string displayName() const;         // "CFBundleDisplayName"
  std::string shortVersionString() const;  // "CFBundleShortVersionString"
  std::string bundleVersion() const;       // "CFBundleVersion"

  // The resource `name` with the extension `type` ("Factoids", "csv"), or with no extension when
  // `type` is empty; nullopt when the bundle has no such file. A name may hold sub-folders but
  // never leads out of the resources folder.
  static std::optional<std::filesystem::path> pathForResource(std::string_view name, std::string_view type = {});

  // What keeps the application from starting: a resources folder that is not there, or one without
  // the files every screen reads (Info.plist, Settings.json, Localizable.strings), named with the
  // folder; nullopt when they are all there. A picture or data file missing is no reason: the
  // application goes on without it.
  static std::optional<std::string> missingResources();

private:
  Value info_;
};

}  // namespace ns
