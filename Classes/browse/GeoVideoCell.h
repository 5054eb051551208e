#pragma once
// One numbered row of the music map's callout: the video's title (red) over its main artist
// (white), its picture, and a small red badge with the row's number at its left edge. The picture
// is a thumbnail of the 34-point row, whatever the size of the image that arrives, and the two
// lines take the rest of the row beside it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

class Video;

namespace zarn {

class GeoVideoCell : public ui::TableViewCell {
public:
  static constexpr const char* kReuseIdentifier = "Cell";
  static inline const ui::Rect kBadgeFrame{0, 19, 15, 15};
  static inline const ui::Rect kThumbnailFrame{18, 2, 53, 30};

  GeoVideoCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  static std::shared_ptr<GeoVideoCell> create(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                                              std::string reuseIdentifier = kReuseIdentifier) {
    return std::make_shared<GeoVideoCell>(style, std::move(reuseIdentifier));
  }

  // The 1-based row number the badge shows.
  void setIndex(std::int64_t index);
  void setVideo(const std::shared_ptr<Video>& video);
  std::shared_ptr<ui::Label> indexLabel() const { return indexLabel_; }

  void layoutSubviews() override;

private:
  std::shared_ptr<ui::Label> indexLabel_;
};

}  // namespace zarn
