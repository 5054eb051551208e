#pragma once
// A produced show: its own episodes, its seasons, and the header and thumbnail images the shows
// list and the episodes screen show.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/model/EntityBase.h"

class Episode;
class Season;

class Original : public EntityBase {
public:
  using Episodes = std::vector<std::shared_ptr<Episode>>;
  using Seasons = std::vector<std::shared_ptr<Season>>;

  static std::shared_ptr<Original> initFromDictionary(const ns::Value& dictionary);

  std::int64_t id() const { return id_; }
  void setId(std::int64_t v) { id_ = v; }
  // "name", else "title".
  const std::optional<std::string>& name() const { return name_; }
  void setName(std::optional<std::string> v) { name_ = std::move(v); }
  const std::optional<std::string>& description() const { return description_; }
  void setDescription(std::optional<std::string> v) { description_ = std::move(v); }
  // The show's own episodes, then every season's episodes in season order (the same objects the
  // seasons hold).
  const Episodes& episodes() const { return episodes_; }
  void setEpisodes(Episodes v) { episodes_ = std::move(v); }
  // The first present of "full_image_url", "header_image_url", "mobile_image_url", "image_url".
  const std::optional<std::string>& headerImageUrl() const { return headerImageUrl_; }
  void setHeaderImageUrl(std::optional<std::string> v) { headerImageUrl_ = std::move(v); }
  const std::optional<std::string>& thumbnailImageUrl() const { return thumbnailImageUrl_; }
  void setThumbnailImageUrl(std::optional<std::string> v) { thumbnailImageUrl_ = std::move(v); }
  const Seasons& seasons() const { return seasons_; }
  void setSeasons(Seasons v) { seasons_ = std::move(v); }

protected:
  bool initWithDictionary(const ns::Value& dictionary);

private:
  std::int64_t id_ = 0;
  std::optional<std::string> name_;
  std::optional<std::string> description_;
  Episodes episodes_;
  std::optional<std::string> headerImageUrl_;
  std::optional<std::string> thumbnailImageUrl_;
  Seasons seasons_;
};
