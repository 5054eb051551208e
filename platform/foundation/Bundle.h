#pragma once
// The application bundle: its information dictionary (Resources/Info.plist) and its resources.
// Loaded once, on first use; a missing or damaged Info.plist gives an empty dictionary and a log line
// (the device shell does not launch from such a folder: see unusableResources()).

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

  // The information dictionary in `bytes`; nullopt, with the reason in `error`, when they are not a
  // dictionary property list.
  static std::optional<Value> parseInfoDictionary(std::string_view bytes, std::string* error = nullptr);

  // What keeps the application from starting, named with the folder: a resources folder that is not
  // there ("the resources folder F is missing"), one without the files every screen reads
  // ("... has no Settings.json"), or one whose such file cannot be used ("the resources folder F:
  // Settings.json is empty"): unreadable, empty (no bytes, or nothing in it), cut or not of its kind
  // (Info.plist a dictionary property list, Settings.json a JSON object, Localizable.strings a
  // strings table), each read by the reader the application reads it with. nullopt when the folder
  // can be used whole. A picture or data file missing is no reason: the application goes on without
  // it, and every control keeps a size a finger can touch (ui::sizeForControl).
  static std::optional<std::string> unusableResources();

private:
  Value info_;
};

}  // namespace ns
