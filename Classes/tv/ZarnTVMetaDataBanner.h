#pragma once
// The small coloured box the TV control overlay lays over the video to say what is on air: up to
// three lines of text and an explicit-content tag under them. The banner sizes itself to its text:
// each line is measured within the maximum width; when the text is too tall for the maximum height
// the gap between items goes first, then every font shrinks one point at a time (never below 6
// points) until it fits. Edges, the gap and shrunk fonts stay for later texts until a preset sets
// the fonts again. Nothing is laid out before a preset has set the maximum size.
//
//   auto banner = ZarnTVMetaDataBanner::create({0, 0, 200, 60});
//   banner->transformToDefaultSizeiPhoneAnimated(false);
//   banner->setLine1("Artist"); banner->setLine2("Title"); banner->setIsExplicit(true);
//
// Showing, hiding and placing the banner are the overlay's business. Main thread only.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

class ZarnTVMetaDataBanner : public ui::View {
public:
  static constexpr double kMinimumFontSize = 6;
  static constexpr const char* kFontName = "ProximaNovaA-Bold";

  static std::shared_ptr<ZarnTVMetaDataBanner> create(ui::Rect frame);
  explicit ZarnTVMetaDataBanner(ui::Rect frame);

  // Equal text changes nothing; other text is shown and laid out.
  void setLine1(const std::optional<std::string>& text);
  void setLine2(const std::optional<std::string>& text);
  void setLine3(const std::optional<std::string>& text);
  const std::optional<std::string>& line1() const { return line1_; }
  const std::optional<std::string>& line2() const { return line2_; }
  const std::optional<std::string>& line3() const { return line3_; }
  void setIsExplicit(bool isExplicit);
  bool isExplicit() const { return isExplicit_; }

  // The small player: lines at most 210 points wide, the banner at most 90 high.
  void transformToDefaultSizeiPhoneAnimated(bool animated);
  // Full screen on a phone: lines at most 0.65 of the screen's long side wide.
  void transformToDefaultSizeWhenZarnTVIsFullScreenOniPhoneAnimated(bool animated);
  void reLayout();

  std::shared_ptr<ui::Label> line1Label() const { return lineLabels_[0]; }
  std::shared_ptr<ui::Label> line2Label() const { return lineLabels_[1]; }
  std::shared_ptr<ui::Label> line3Label() const { return lineLabels_[2]; }
  std::shared_ptr<ui::Label> explicitLabel() const { return explicitLabel_; }
  double xEdge() const { return xEdge_; }
  double yEdge() const { return yEdge_; }
  double yGap() const { return yGap_; }
  double maxWidth() const { return maxWidth_; }
  double maxHeight() const { return maxHeight_; }

private:
  struct Measures {
    ui::Size lines[3];
    ui::Size tag;
    double total = 0;
  };
  void setLine(int index, const std::optional<std::string>& text);
  void applyPreset(double maxWidth, double lineFontSize, double tagFontSize);
  Measures measure() const;
  // Every label's font one point smaller, none below the minimum; false when none could shrink.
  bool shrinkFonts();

  std::optional<std::string> line1_, line2_, line3_;
  bool isExplicit_ = false;
  std::shared_ptr<ui::Label> lineLabels_[3];
  std::shared_ptr<ui::Label> explicitLabel_;
  double xEdge_ = 10;
  double yEdge_ = 10;
  double yGap_ = 2;
  double maxWidth_ = 0;
  double maxHeight_ = 0;
};
