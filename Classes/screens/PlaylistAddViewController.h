#pragma once
// The small modal screen that edits a playlist's title: one text field on black, focused as the
// screen appears. The presenting screen supplies the navigation (title, a cancel item on the left,
// a commit item on the right) and reads titleField's text on commit; the commit item is enabled
// exactly while the title is not empty. A description field is made and filled from the playlist
// but not shown: nothing reads it.

#include <memory>

#include "Classes/model/Playlist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class PlaylistAddViewController : public ui::ViewController {
public:
  static constexpr double kFocusDelay = 0.05;

  PlaylistAddViewController() = default;

  // The playlist whose title is edited; none for a new one.
  std::shared_ptr<Playlist> playlist() const { return playlist_; }
  void setPlaylist(std::shared_ptr<Playlist> playlist) { playlist_ = std::move(playlist); }
  std::shared_ptr<ui::TextField> titleField() const { return titleField_; }
  void setTitleField(std::shared_ptr<ui::TextField> field) { titleField_ = std::move(field); }
  std::shared_ptr<ui::TextField> descriptionField() const { return descriptionField_; }
  void setDescriptionField(std::shared_ptr<ui::TextField> field) { descriptionField_ = std::move(field); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void textFieldDidChange(ui::TextField& field);
  bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) override { return true; }

private:
  std::shared_ptr<ui::TextField> makeField(double y, const char* placeholderKey);

  std::shared_ptr<Playlist> playlist_;
  std::shared_ptr<ui::TextField> titleField_;
  std::shared_ptr<ui::TextField> descriptionField_;
  ns::TimerHandle focusTimer_;
};
