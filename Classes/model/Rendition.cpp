/*
 * Implements a video stream entity whose fields are read from its kept record on each call. The
 * one exception is the stream URL, which is normalised once at creation and stored.
 */
#include "Classes/model/Rendition.h"

#include "Classes/model/CollectionHelpers.h"
#include "Classes/model/EntityReadings.h"
#include "platform/foundation/Encoding.h"

using zarn::urlForKey;
namespace {

// What may stand in a URL as it is: the unreserved and the reserved characters of RFC 3986.
constexpr std::string_view kLegalUrlCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=";

}  // namespace

std::shared_ptr<Rendition> Rendition::initFromDictionary(const ns::Value& dictionary) {
  auto rendition = std::make_shared<Rendition>();
  if (!rendition->initWithDictionary(dictionary)) return nullptr;
  return rendition;
}

bool Rendition::initWithDictionary(const ns::Value& dictionary) {
  if (!EntityBase::initWithDictionary(dictionary)) return false;
  // After creation, only `setStreamUrl` changes `streamUrl_`.
  streamUrl_ = url();
  return true;
}

// For example, "a+b%20c d" becomes "a%20b%20c d", decodes to "a b c d", and is escaped again to
// "a%20b%20c%20d". A literal "+" sent as "%2B" decodes to "+" and stays, since "+" is a legal URL
// character.
std::optional<ns::URL> Rendition::normalizedStreamUrl(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string spaced;
  for (char c : *text) {
    if (c == '+') {
      spaced += "%20";
    } else {
      spaced += c;
    }
  }
  auto decoded = ns::percentDecode(spaced);
  if (!decoded) return std::nullopt;
  return ns::URL::parse(ns::percentEncode(*decoded, kLegalUrlCharacters));
}

// Normalises again on each call, reading the current record.
std::optional<ns::URL> Rendition::url() const { return normalizedStreamUrl(ns::stringForKey(*properties(), "url")); }

std::optional<std::string> Rendition::name() const { return ns::stringForKey(*properties(), "name"); }

std::optional<std::string> Rendition::thumbnail() const { return ns::stringForKey(*properties(), "thumbnail"); }

std::optional<ns::URL> Rendition::thumbnailUrl() const { return urlForKey(*properties(), "thumbnail"); }

std::int64_t Rendition::thumbnailUpdateInterval() const {
  return ns::integerForKey(*properties(), "thumbnail_update_interval");
}
