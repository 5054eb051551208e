#pragma once
// What the video-quality analytics client is told about one measured video: a light session for
// an asset name, with its CDN, tags, live flag, viewer and player names.

#include <map>
#include <optional>
#include <string>

namespace quality {

struct ContentInfo {
  std::string assetName;
  std::string cdnName;
  std::map<std::string, std::string> tags;
  bool isLive = false;
  std::optional<std::string> viewerId;  // none when nobody is signed in
  std::string playerName;

  static ContentInfo createInfoForLightSessionWithAssetName(std::string assetName) {
    ContentInfo info;
    info.assetName = std::move(assetName);
    return info;
  }
  bool operator==(const ContentInfo&) const = default;
};

}  // namespace quality
