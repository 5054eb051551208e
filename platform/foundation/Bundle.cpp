/*
 * Reads the application's Info.plist into a dictionary value and answers its keys. It also checks
 * that the resources folder holds the core files every screen reads, and resolves resource names
 * to files inside that folder. The main bundle is made once, through a singleton holder, from the
 * resource path of Info.plist. If that file is unreadable or its top is not a dictionary, the
 * failure is logged and info_ stays an empty object, so every key lookup then answers an empty
 * Value.
 */
#include "platform/foundation/Bundle.h"

#include <functional>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Settings.h"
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
  auto parsed = parseInfoDictionary(*bytes, &reason);
  if (!parsed) {
    logf(LogLevel::Error, "Bundle: {} is not a dictionary property list ({}); ignored", infoPlist.string(), reason);
    return;
  }
  info_ = std::move(*parsed);
}

std::optional<Value> Bundle::parseInfoDictionary(std::string_view bytes, std::string* error) {
  std::string reason;
  auto parsed = parsePropertyList(bytes, &reason);
  if (!parsed) {
    // An empty reason from the parser is replaced, so a caller that asked for a reason always gets
    // one.
    if (error) *error = reason.empty() ? "it cannot be read" : reason;
    return std::nullopt;
  }
  // A well-formed list whose top is an array or a single value is refused too, because info is
  // only ever read by key.
  if (!parsed->is_object()) {
    if (error) *error = "its top is not a dictionary";
    return std::nullopt;
  }
  return parsed;
}

namespace {

// A file every screen reads, with what it must be and the reader the application reads it with:
// that reader's reason when it refuses the text, and how many entries it found otherwise.
struct CoreFile {
  const char* name;
  const char* kind;
  std::function<std::optional<std::size_t>(std::string_view text, std::string* error)> entries;
};

const std::vector<CoreFile>& coreFiles() {
  static const std::vector<CoreFile> files = {
      {"Info.plist", "a dictionary property list",
       [](std::string_view text, std::string* error) -> std::optional<std::size_t> {
         auto info = Bundle::parseInfoDictionary(text, error);
         return info ? std::optional(info->size()) : std::nullopt;
       }},
      {"Settings.json", "a JSON object",
       [](std::string_view text, std::string* error) -> std::optional<std::size_t> {
         auto settings = Settings::parse(text, error);
         return settings ? std::optional(settings->size()) : std::nullopt;
       }},
      {"Localizable.strings", "a strings table",
       [](std::string_view text, std::string* error) -> std::optional<std::size_t> {
         auto table = parseStringsTable(text, error);
         return table ? std::optional(table->size()) : std::nullopt;
       }},
  };
  return files;
}

bool onlySpace(std::string_view text) {
  // A leading UTF-8 byte order mark is dropped first, so a file that holds only the mark and
  // whitespace counts as empty.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

// Why the core file at `path` cannot be used ("Settings.json is empty"); nullopt when it can.
std::optional<std::string> problemWith(const CoreFile& file, const fs::path& path) {
  const std::string name = file.name;
  const auto text = readFile(path);
  if (!text) return name + " cannot be read";
  // Blank text is reported as empty before it is parsed. A file that parses but has no entries is
  // also reported as empty rather than as the wrong kind.
  if (onlySpace(*text)) return name + " is empty";
  std::string reason;
  const auto entries = file.entries(*text, &reason);
  if (!entries) return name + " is not " + file.kind + " (" + reason + ")";
  if (*entries == 0) return name + " is empty";
  return std::nullopt;
}

}  // namespace

std::optional<std::string> Bundle::unusableResources() {
  const fs::path folder = resourcesDirectory();
  const std::string named = "the resources folder " + folder.string();
  std::error_code ec;
  // A missing folder is reported on its own, without naming each file.
  if (!fs::is_directory(folder, ec)) return named + " is missing";
  std::string missing, damaged;
  // Every core file is checked, so one message names all the missing files, separated by commas,
  // or all the damaged ones, separated by semicolons. Missing files take precedence: with
  // Settings.json absent and Info.plist empty, the answer names only Settings.json.
  for (const auto& file : coreFiles()) {
    const fs::path path = folder / file.name;
    if (!isRegularFile(path)) {
      missing += (missing.empty() ? "" : ", ") + std::string(file.name);
    } else if (auto problem = problemWith(file, path)) {
      damaged += (damaged.empty() ? "" : "; ") + *problem;
    }
  }
  if (!missing.empty()) return named + " has no " + missing;
  if (!damaged.empty()) return named + ": " + damaged;
  return std::nullopt;
}

Value Bundle::infoValue(std::string_view key) const {
  const Value* m = member(info_, key);
  // An absent key answers an empty Value.
  return m ? *m : Value();
}

std::string Bundle::bundleIdentifier() const { return stringValue(infoValue("CFBundleIdentifier")); }
std::string Bundle::bundleName() const { return stringValue(infoValue("CFBundleName")); }
std::string Bundle::displayName() const { return stringValue(infoValue("CFBundleDisplayName")); }
std::string Bundle::shortVersionString() const { return stringValue(infoValue("CFBundleShortVersionString")); }
std::string Bundle::bundleVersion() const { return stringValue(infoValue("CFBundleVersion")); }

std::optional<fs::path> Bundle::pathForResource(std::string_view name, std::string_view type) {
  std::string file(name);
  // With an empty type the name is used as it is; otherwise "icon" and "png" become "icon.png".
  if (!type.empty()) file.append(".").append(type);
  // A resource name is relative to the resources folder and never leads out of it.
  const fs::path relative(file);
  if (file.empty() || relative.is_absolute()) return std::nullopt;
  for (const auto& part : relative) {
    // Any ".." part refuses the name, even when the path would resolve back inside the folder, as
    // in "a/../b.png".
    if (part == "..") return std::nullopt;
  }
  fs::path path = resourcePath(file);
  std::error_code ec;
  // Directories and missing files answer nullopt. Errors from the check land in ec instead of
  // throwing and also answer nullopt.
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  return path;
}

}  // namespace ns
