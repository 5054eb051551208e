#include "platform/foundation/Bundle.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"

namespace ns {

namespace fs = std::filesystem;

Bundle& Bundle::mainBundle() {
  static SingletonHolder<Bundle> holder([] { return std::make_shared<Bundle>(resourcePath("Info.plist")); });
  return holder.get();
}

Bundle::Bundle(const fs::path& infoPlist) : info_(Value::object()) {
  auto bytes = readFile(infoPlist);
  if (!bytes) {
    log(LogLevel::Error, "Bundle: cannot read " + infoPlist.string());
    return;
  }
  std::string reason;
  auto parsed = parsePropertyList(*bytes, &reason);
  if (!parsed || !parsed->is_object()) {
    logf(LogLevel::Error, "Bundle: {} is not a dictionary property list{}; ignored", infoPlist.string(),
         reason.empty() ? "" : " (" + reason + ")");
    return;
  }
  info_ = std::move(*parsed);
}

std::optional<std::string> Bundle::missingResources() {
  const fs::path folder = resourcesDirectory();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    return "the resources folder " + folder.string() + " is missing";
  }
  std::string missing;
  for (const char* name : {"Info.plist", "Settings.json", "Localizable.strings"}) {
    if (isRegularFile(folder / name)) continue;
    missing += (missing.empty() ? "" : ", ") + std::string(name);
  }
  if (missing.empty()) return std::nullopt;
  return "the resources folder " + folder.string() + " has no " + missing;
}

Value Bundle::infoValue(std::string_view key) const {
  const Value* m = member(info_, key);
  return m ? *m : Value();
}

std::string Bundle::bundleIdentifier() const { return stringValue(infoValue("CFBundleIdentifier")); }
std::string Bundle::bundleName() const { return stringValue(infoValue("CFBundleName")); }
std::string Bundle::displayName() const { return stringValue(infoValue("CFBundleDisplayName")); }
std::string Bundle::shortVersionString() const { return stringValue(infoValue("CFBundleShortVersionString")); }
std::string Bundle::bundleVersion() const { return stringValue(infoValue("CFBundleVersion")); }

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view type) {
  std::string file(name);
  if (!type.empty()) file.append(".").append(type);
  // A resource name is relative to the resources folder and never leads out of it.
  const fs::path relative(file);
  if (file.empty() || relative.is_absolute()) return std::nullopt;
  for (const auto& part : relative) {
    if (part == "..") return std::nullopt;
  }
  fs::path path = resourcePath(file);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

}  // namespace ns
