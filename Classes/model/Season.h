#pragma once
// One season of a produced show. A plain object: it keeps no record and no image of its own.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

class Episode;

class Season {
public:
  using Episodes = std::vector<std::shared_ptr<Episode>>;

  // A season from whatever it is given; members that are absent or of another kind stay absent.
  static std::shared_ptr<Season> initFromDictionary(const ns::Value& dictionary);

  const std::optional<ns::URL>& headerImgUrl() const { return headerImgUrl_; }
  void setHeaderImgUrl(std::optional<ns::URL> v) { headerImgUrl_ = std::move(v); }
  const std::optional<ns::URL>& mobileImgUrl() const { return mobileImgUrl_; }
  void setMobileImgUrl(std::optional<ns::URL> v) { mobileImgUrl_ = std::move(v); }
  const std::optional<ns::URL>& redirectUrl() const { return redirectUrl_; }
  void setRedirectUrl(std::optional<ns::URL> v) { redirectUrl_ = std::move(v); }
  const Episodes& episodes() const { return episodes_; }
  void setEpisodes(Episodes v) { episodes_ = std::move(v); }
  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
  const std::optional<std::string>& slug() const { return slug_; }
  void setSlug(std::optional<std::string> v) { slug_ = std::move(v); }

private:
  std::optional<ns::URL> headerImgUrl_;
  std::optional<ns::URL> mobileImgUrl_;
  std::optional<ns::URL> redirectUrl_;
  Episodes episodes_;
  std::optional<std::string> title_;
  std::optional<std::string> slug_;
};
