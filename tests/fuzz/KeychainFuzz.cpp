// The keychain's item file as a damaged disk or an older version could leave it. Whatever the file
// holds, a lookup answers, a later store succeeds and reads back, the stored secret is sealed on
// disk and no secret reaches the log.

#include <filesystem>

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/system/Keychain.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using zarn::fuzz::require;

// A fixed key, so that the seed files sealed with it open.
constexpr std::string_view kKey = "zarn-fuzz-keychain-key-32-bytes!";
constexpr std::string_view kService = "com.zarn.app";
constexpr std::string_view kAccount = "listener";
constexpr std::string_view kFreshSecret = "fresh-secret-4b1e9";

std::filesystem::path gLibrary;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gLibrary = zarn::fuzz::preparePrivateHome() / "Library";
  std::filesystem::create_directories(gLibrary);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static_assert(kKey.size() == 32);
  zarn::fuzz::emptyFolder(gLibrary);
  require(ns::writeFileAtomically(gLibrary / "keychain.key", kKey, true), "the key is written");
  const std::string_view input = zarn::fuzz::text(data, size);
  require(ns::writeFileAtomically(gLibrary / "keychain.json", input, true), "the item file is written");

  ns::LogCapture logs;
  sys::Keychain::genericPassword(kService, kAccount);
  require(sys::Keychain::setGenericPassword(kService, kAccount, kFreshSecret) == sys::KeychainStatus::Success,
          "a store succeeds whatever the file held");
  require(sys::Keychain::genericPassword(kService, kAccount) == kFreshSecret, "the stored secret reads back");
  // Services and accounts are stored in clear: an input naming one after the secret proves nothing.
  if (input.find(kFreshSecret) != std::string_view::npos) return 0;
  const auto onDisk = ns::readFile(gLibrary / "keychain.json");
  require(onDisk && onDisk->find(kFreshSecret) == std::string::npos, "the secret is sealed on disk");
  for (const std::string& line : logs.lines())
    require(line.find(kFreshSecret) == std::string::npos, "no secret logged");
  return 0;
}
