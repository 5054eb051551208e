#pragma once
// A table row. Default layout, in a cell W x H (its bounds):
// - The accessory sits 10 points from the right edge, centred vertically: the accessory view at its
//   size, or the built-in disclosure indicator (10 x 14), checkmark (14 x 14) or detail disclosure
//   button (29 x 31). The content view is the cell's bounds less (accessory width + 20) on the right.
// - The image view, when it has an image, is at x 10 with the image's size (or the cell's image
//   slot, when it has one), centred vertically.
// - The text label starts 10 points after the image (or at x 10) and ends 10 points before the
//   content view's right edge. Default and Value1 styles: the text label takes the content view's
//   height (the detail label of Value1 is right-aligned in the same line). Subtitle style: the text
//   and detail labels are stacked, each as high as its text measures (up to its number of lines; an
//   empty label takes no height), the pair centred vertically. Value2: the text label is 67 points
//   wide, right-aligned, the detail label after it.
// - Default fonts: text bold system 18 (Subtitle and Default), detail system 14 grey (Subtitle),
//   17 (Value1, Value2).
// - While editing, a cell that shows its reorder control (showsReorderControl) in a row its table
//   lets move gets a TableViewCellReorderControl, kReorderControlWidth wide and as high as the cell,
//   at its right edge; the accessory and the content view move left of it.
// - While editing, a cell whose row its table lets delete shows a TableViewCellDeleteControl,
//   kDeleteControlWidth wide and as high as the cell, at its left edge; the content view moves right
//   of it. A tap on it has the table offer the row's "Delete" confirmation (TableView.h).
// Selecting or highlighting a cell highlights its labels and image view.

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace ui {

class Label;
class ImageView;

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
enum class TableViewCellSelectionStyle { None, Blue, Gray };
enum class TableViewCellEditingStyle { None, Delete, Insert };

// The handle a person drags to move a row while the table is editing. A drag that starts on it
// belongs to its own recognizer (TableView.h), so recognizers around the table may refuse such a
// touch by this type.
class TableViewCellReorderControl : public View {
public:
  explicit TableViewCellReorderControl(Rect frame = {});
};

// The round button left of a deletable row while its table is editing. It is named after the row
// ("Delete " and the row's first text) for a person who cannot see it.
class TableViewCellDeleteControl : public Button {
public:
  explicit TableViewCellDeleteControl(Rect frame = {});
};

class TableViewCell : public View {
public:
  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
  static std::shared_ptr<TableViewCell> create(TableViewCellStyle style = TableViewCellStyle::Default,
                                               std::string reuseIdentifier = {}) {
    return std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
  }

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  virtual void prepareForReuse() {}

  std::shared_ptr<View> contentView() const { return contentView_; }
  std::shared_ptr<Label> textLabel() const { return textLabel_; }
  // Present in the Value1, Value2 and Subtitle styles; null in the default style.
  std::shared_ptr<Label> detailTextLabel() const { return detailTextLabel_; }
  std::shared_ptr<ImageView> imageView() const { return imageView_; }
  // The size the image view takes in the layout whatever its image's size; none (the default): the
  // image's own size. A cell whose picture has a fixed place sets it, so that a picture that
  // arrives at another size never moves the texts beside it.
  std::optional<Size> imageSlotSize() const { return imageSlotSize_; }
  void setImageSlotSize(std::optional<Size> size) {
    imageSlotSize_ = size;
    setNeedsLayout();
  }

  TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
  void setAccessoryType(TableViewCellAccessoryType type);
  std::shared_ptr<View> accessoryView() const { return accessoryView_; }
  void setAccessoryView(std::shared_ptr<View> view);
  TableViewCellAccessoryType editingAccessoryType() const { return editingAccessoryType_; }
  void setEditingAccessoryType(TableViewCellAccessoryType type) { editingAccessoryType_ = type; }
  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }
  std::shared_ptr<View> backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  std::shared_ptr<View> selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> view);

  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { setSelected(selected, false); }
  virtual void setSelected(bool selected, bool animated);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
  virtual void setHighlighted(bool highlighted, bool animated);
  bool isEditing() const { return editing_; }
  void setEditing(bool editing) { setEditing(editing, false); }
  virtual void setEditing(bool editing, bool animated);
  bool showsReorderControl() const { return showsReorderControl_; }
  void setShowsReorderControl(bool shows) {
    showsReorderControl_ = shows;
    setNeedsLayout();
  }
  // The reorder control on show (laid out first), else null.
  std::shared_ptr<TableViewCellReorderControl> reorderControl();
  // Set by the table: whether its data source lets this cell's row move.
  void setRowMovable(bool movable) {
    rowMovable_ = movable;
    setNeedsLayout();
  }
  static constexpr double kReorderControlWidth = 32;
  // The delete control on show (laid out first), else null.
  std::shared_ptr<TableViewCellDeleteControl> deleteControl();
  // Set by the table: whether its data source lets this cell's row be deleted.
  void setRowDeletable(bool deletable) {
    rowDeletable_ = deletable;
    setNeedsLayout();
  }
  static constexpr double kDeleteControlWidth = 32;
  int indentationLevel() const { return indentationLevel_; }
  void setIndentationLevel(int level) {
    indentationLevel_ = level;
    setNeedsLayout();
  }
  double indentationWidth() const { return indentationWidth_; }
  void setIndentationWidth(double width) {
    indentationWidth_ = width;
    setNeedsLayout();
  }

  // The size of the built-in accessory (zero for none).
  static Size accessorySize(TableViewCellAccessoryType type);

  void layoutSubviews() override;
  void describeProperties(std::vector<std::string>& out) const override;

private:
  void updateHighlight();
  void layoutReorderControl();
  void layoutDeleteControl();
  Size currentAccessorySize() const;
  TableViewCellStyle style_;
  std::string reuseIdentifier_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<Label> detailTextLabel_;
  std::shared_ptr<ImageView> imageView_;
  std::optional<Size> imageSlotSize_;
  TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::None;
  TableViewCellAccessoryType editingAccessoryType_ = TableViewCellAccessoryType::None;
  std::shared_ptr<View> accessoryView_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
  bool editing_ = false;
  bool showsReorderControl_ = false;
  bool rowMovable_ = false;
  std::shared_ptr<TableViewCellReorderControl> reorderControl_;
  bool rowDeletable_ = false;
  std::shared_ptr<TableViewCellDeleteControl> deleteControl_;
  int indentationLevel_ = 0;
  double indentationWidth_ = 10;
};

}  // namespace ui
