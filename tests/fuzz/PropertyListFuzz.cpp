// Property lists from disk (user defaults, bundle information): any bytes read as a value or an
// error. The defaults store opens any file (a damaged one is moved aside), and whatever it opened
// it can write again: a later save never fails because of what was read, and it reads back as
// what was saved.

#include <filesystem>

#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using zarn::fuzz::require;

std::filesystem::path gFolder;

void checkDefaultsStore(std::string_view bytes) {
  zarn::fuzz::emptyFolder(gFolder);
  const auto file = gFolder / "fuzz.plist";
  require(ns::writeFileAtomically(file, bytes), "the file is written");
  ns::UserDefaults defaults(file);
  defaults.setBool(true, "written after reading");
  require(defaults.synchronize(), "what was read can be saved again");
  ns::UserDefaults reread(file);
  require(reread.dictionaryRepresentation() == defaults.dictionaryRepresentation(), "the saved store reads back");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gFolder = zarn::fuzz::preparePrivateHome() / "Library" / "Preferences";
  std::filesystem::create_directories(gFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes = zarn::fuzz::text(data, size);
  if (auto value = ns::parsePropertyList(bytes)) ns::propertyListXML(*value);
  checkDefaultsStore(bytes);
  return 0;
}
