#pragma once
// The pager's information overlay: the entry's header (a recognised tag word is shown as its
// localised text, in the tag's colour), the artist line and the sub-text, drawn left-aligned.
// The artist line shrinks 2 pt at a time while it is too wide for the bounds, down to
// kArtistFloorSize at the least.

#include <memory>
#include <string>

#include "platform/ui/View.h"

class CarouselInfoView : public ui::View {
public:
  static constexpr double kArtistFloorSize = 12;

  explicit CarouselInfoView(ui::Rect frame = {}) : ui::View(frame) {}
  static std::shared_ptr<CarouselInfoView> create(ui::Rect frame = {}) {
    return std::make_shared<CarouselInfoView>(frame);
  }

  const std::string& header() const { return header_; }
  void setHeader(std::string header) { header_ = std::move(header); }
  const std::string& artist() const { return artist_; }
  void setArtist(std::string artist) { artist_ = std::move(artist); }
  const std::string& subText() const { return subText_; }
  void setSubText(std::string subText) { subText_ = std::move(subText); }

  void drawRect(const ui::Rect& rect) override;

private:
  std::string header_;
  std::string artist_;
  std::string subText_;
};
