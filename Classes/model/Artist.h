#pragma once
// A catalogue artist: what the artist lists show and the artist page reads. The music-library
// matcher keeps matched artists in their stored form.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/model/EntityBase.h"

class Artist : public EntityBase {
public:
  static std::shared_ptr<Artist> initFromDictionary(const ns::Value& dictionary);

  // The stored form: "id" as the record held it, the four counts and flag always, and the name,
  // unsized image and Twitter and Songkick accounts when they are non-empty. The URL-safe name,
  // home page, fan page and iTunes link are not kept.
  virtual ns::Value toDictionary() const;

  const std::optional<std::string>& name() const { return name_; }
  void setName(std::optional<std::string> v) { name_ = std::move(v); }
  // The record's "id" as text; the stored form writes back the value the record held.
  std::optional<std::string> artistId() const;
  void setArtistId(std::optional<std::string> v);
  // The header image, sized for the device on every idiom (640x400 doubled, else 320x200).
  const std::optional<std::string>& largeImageUrl() const { return largeImageUrl_; }
  void setLargeImageUrl(std::optional<std::string> v) { largeImageUrl_ = std::move(v); }
  std::int64_t viewCount() const { return viewCount_; }
  void setViewCount(std::int64_t v) { viewCount_ = v; }
  std::int64_t favoriteCount() const { return favoriteCount_; }
  void setFavoriteCount(std::int64_t v) { favoriteCount_ = v; }
  // The view count grouped by threes with ",", made when the artist is made.
  const std::string& formattedViewcount() const { return formattedViewcount_; }
  void setFormattedViewcount(std::string v) { formattedViewcount_ = std::move(v); }
  bool isOnTour() const { return isOnTour_; }
  void setIsOnTour(bool v) { isOnTour_ = v; }
  const std::optional<std::string>& twitterAccount() const { return twitterAccount_; }
  void setTwitterAccount(std::optional<std::string> v) { twitterAccount_ = std::move(v); }
  const std::optional<std::string>& songkickId() const { return songkickId_; }
  void setSongkickId(std::optional<std::string> v) { songkickId_ = std::move(v); }
  const std::optional<std::string>& urlSafeName() const { return urlSafeName_; }
  void setUrlSafeName(std::optional<std::string> v) { urlSafeName_ = std::move(v); }
  std::int64_t videoCount() const { return videoCount_; }
  void setVideoCount(std::int64_t v) { videoCount_ = v; }
  const std::optional<std::string>& homepageUrl() const { return homepageUrl_; }
  void setHomepageUrl(std::optional<std::string> v) { homepageUrl_ = std::move(v); }
  // "Facebook" of the record's "external_urls".
  const std::optional<std::string>& fanPageUrl() const { return fanPageUrl_; }
  void setFanPageUrl(std::optional<std::string> v) { fanPageUrl_ = std::move(v); }
  // The "url" of the first "itunes" entry of "buylinks".
  const std::optional<std::string>& iTunesUrl() const { return iTunesUrl_; }
  void setITunesUrl(std::optional<std::string> v) { iTunesUrl_ = std::move(v); }
  const std::optional<std::string>& bio() const { return bio_; }
  void setBio(std::optional<std::string> v) { bio_ = std::move(v); }

protected:
  bool initWithDictionary(const ns::Value& dictionary);

private:
  std::optional<std::string> name_;
  ns::Value artistId_;  // as the record held it: text or number
  std::optional<std::string> largeImageUrl_;
  std::int64_t viewCount_ = 0;
  std::int64_t favoriteCount_ = 0;
  std::string formattedViewcount_;
  bool isOnTour_ = false;
  std::optional<std::string> twitterAccount_;
  std::optional<std::string> songkickId_;
  std::optional<std::string> urlSafeName_;
  std::int64_t videoCount_ = 0;
  std::optional<std::string> homepageUrl_;
  std::optional<std::string> fanPageUrl_;
  std::optional<std::string> iTunesUrl_;
  std::optional<std::string> bio_;
};
