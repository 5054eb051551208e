#pragma once
// One playable stream of a video (a camera angle or stage, or the one stream of an ordinary
// video), made from one entry of the renditions reply.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/model/EntityBase.h"
#include "platform/foundation/URL.h"

class Rendition : public EntityBase {
public:
  static std::shared_ptr<Rendition> initFromDictionary(const ns::Value& dictionary);

  // The stream URL normalised at creation (see `url`); settable.
  const std::optional<ns::URL>& streamUrl() const { return streamUrl_; }
  void setStreamUrl(std::optional<ns::URL> v) { streamUrl_ = std::move(v); }

  // "url" normalised: "+" becomes "%20", percent escapes are decoded as UTF-8 and the characters
  // that may not stand in a URL are escaped again, so a space arriving as "+", "%20" or raw ends
  // as "%20". Absent when "url" is absent, does not decode as UTF-8, or is no URL.
  std::optional<ns::URL> url() const;
  std::optional<std::string> name() const;
  // The preview image URL as text, and as a URL.
  std::optional<std::string> thumbnail() const;
  std::optional<ns::URL> thumbnailUrl() const;
  // Seconds between reloads of the preview image.
  std::int64_t thumbnailUpdateInterval() const;

  static std::optional<ns::URL> normalizedStreamUrl(const std::optional<std::string>& text);

protected:
  bool initWithDictionary(const ns::Value& dictionary);

private:
  std::optional<ns::URL> streamUrl_;
};
