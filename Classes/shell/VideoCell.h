#pragma once
// A video row (subtitle style): title and artist, the view count ("1,234,567 views") with an
// explicit tag beside it (or under it when the line would pass 320 points), a premiere tag and an
// index badge in the thumbnail's lower left, a play mark over the thumbnail while the row is
// highlighted or selected, and an add-to-playlist button as the accessory, reported to the
// delegate. With no views the count line goes and, for an explicit video, the two lines move up.

#include <memory>
#include <string>

#include "Classes/shell/CellBase.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"

namespace zarn {

class VideoCell;

// What a video row tells its screen. Every method is optional (the defaults do nothing).
class VideoCellDelegate {
public:
  virtual ~VideoCellDelegate() = default;
  virtual void videoCellAddToPlaylistPressed(VideoCell& cell) {}
  virtual void videoCellVideoAddedToUserPlaylist() {}
  virtual void videoCellVideoAddedToSocialPlaylist() {}
  virtual void videoCellVideoAddedToNewPlaylist() {}
};

class VideoCell : public CellBase, public ui::ActionSheetDelegate {
public:
  static constexpr double kButtonWidth = 26;
  static constexpr double kButtonHeight = 82;
  // The line width past which the explicit tag moves under the view count.
  static constexpr double kCountLineWidth = 320;

  explicit VideoCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle, std::string reuseIdentifier = {});
  static std::shared_ptr<VideoCell> create(ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle,
                                           std::string reuseIdentifier = {}) {
    return std::make_shared<VideoCell>(style, std::move(reuseIdentifier));
  }

  std::shared_ptr<ui::ImageView> playOverlayView() const { return playOverlayView_; }
  std::shared_ptr<ui::Button> disclosureButton() const { return disclosureButton_; }
  std::shared_ptr<ui::Label> viewCountLabel() const { return viewCountLabel_; }
  std::shared_ptr<ui::Label> explicitTag() const { return explicitTag_; }
  // Held weakly: a delegate that has gone is not called.
  std::weak_ptr<VideoCellDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<VideoCellDelegate> delegate) { delegate_ = std::move(delegate); }

  // A Video (another entity, or none, clears only the thumbnail).
  void setEntity(std::shared_ptr<EntityBase> entity) override;
  void layoutSubviews() override;
  // The play mark shows while lit; the badges take the red background.
  void setCell(bool lit);
  void setSelected(bool selected, bool animated) override;
  void setHighlighted(bool highlighted, bool animated) override;
  // The view count is hidden while editing.
  void setEditing(bool editing, bool animated) override;

  // The add-to-playlist button's action.
  void playlistAddPressed();
  void playlistManagerAddedVideoToUserPlaylist();
  void playlistManagerAddedVideoToSocialPlaylist();
  void playlistManagerAddedVideoToNewPlaylist();

private:
  std::shared_ptr<ui::ImageView> playOverlayView_;
  std::shared_ptr<ui::Button> disclosureButton_;
  std::shared_ptr<ui::Label> viewCountLabel_;
  std::shared_ptr<ui::Label> explicitTag_;
  std::weak_ptr<VideoCellDelegate> delegate_;
};

}  // namespace zarn
