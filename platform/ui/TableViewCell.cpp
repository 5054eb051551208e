/*
 * Builds and lays out one table row: a content view holding a text label, an optional detail label
 * and an image view, plus an accessory, background views and, while editing, reorder and delete
 * controls. Setters only store state and call setNeedsLayout, and layoutSubviews turns that state
 * into frames. Highlight state is applied at once by updateHighlight. The two control classes find
 * their table by walking up the superview chain from their cell and forward drags and taps to it.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace ui {

namespace {

// Gap between the cell's edges, the accessory, the image and the labels.
constexpr double kCellMargin = 10;

// Height a label's text needs at the given width. Zero lines means unlimited height; otherwise the
// height is capped at that many lines, e.g. 2 lines of an 18-point line height cap it at 36.
double measuredHeight(const Label& label, double width) {
  if (label.text().empty()) return 0;
  const int lines = label.numberOfLines();
  const double limit = lines <= 0 ? std::numeric_limits<double>::max() : label.font().lineHeight() * lines;
  return sizeWithFont(label.text(), label.font(), Size{width, limit}, LineBreakMode::WordWrap).height;
}

// Nearest TableView ancestor of the view, or null when the view is in no table.
TableView* tableOf(View& view) {
  for (View* v = view.superviewPointer(); v; v = v->superviewPointer()) {
    if (auto* table = dynamic_cast<TableView*>(v)) return table;
  }
  return nullptr;
}

}  // namespace

TableViewCellReorderControl::TableViewCellReorderControl(Rect frame) : View(frame) {
  // Each pan callback is forwarded only while this control sits directly in a cell that is inside
  // a table; otherwise the drag is ignored.
  addGestureRecognizer(std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& g) {
    auto* cell = dynamic_cast<TableViewCell*>(superviewPointer());
    TableView* table = cell ? tableOf(*cell) : nullptr;
    if (table) table->reorderControlDragged(*cell, static_cast<PanGestureRecognizer&>(g));
  }));
}

TableViewCellDeleteControl::TableViewCellDeleteControl(Rect frame) : Button(frame) {
  // A touch-up inside hands the cell to its table; a detached control does nothing.
  addTarget(
      this,
      [this](Control&) {
        auto* cell = dynamic_cast<TableViewCell*>(superviewPointer());
        TableView* table = cell ? tableOf(*cell) : nullptr;
        if (table) table->deleteControlTapped(*cell);
      },
      ControlEventTouchUpInside);
}

// Starts at 320 x 44; the content view resizes with the cell, and the labels get their real frames
// in layoutSubviews.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect(0, 0, 320, 44)),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)),
      contentView_(View::create(Rect(0, 0, 320, 44))),
      textLabel_(Label::create()),
      imageView_(ImageView::create()) {
  contentView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  addSubview(contentView_);
  textLabel_->setFont(
      Font::boldSystemFontOfSize(style == TableViewCellStyle::Value1 || style == TableViewCellStyle::Value2 ? 17 : 18));
  textLabel_->setHighlightedTextColor(Color::whiteColor());
  contentView_->addSubview(textLabel_);
  // Only non-default styles get a detail label, so detailTextLabel_ is null in the Default style
  // and layoutSubviews must not touch it there.
  if (style != TableViewCellStyle::Default) {
    detailTextLabel_ = Label::create();
    if (style == TableViewCellStyle::Subtitle) {
      detailTextLabel_->setFont(Font::systemFontOfSize(14));
      detailTextLabel_->setTextColor(Color::grayColor());
    } else {
      detailTextLabel_->setFont(Font::systemFontOfSize(17));
      detailTextLabel_->setTextColor(Color::rgb(0.22, 0.33, 0.53));
    }
    detailTextLabel_->setHighlightedTextColor(Color::whiteColor());
    contentView_->addSubview(detailTextLabel_);
  }
}

Size TableViewCell::accessorySize(TableViewCellAccessoryType type) {
  switch (type) {
    case TableViewCellAccessoryType::None:
      return {};
    case TableViewCellAccessoryType::DisclosureIndicator:
      return {10, 14};
    case TableViewCellAccessoryType::Checkmark:
      return {14, 14};
    case TableViewCellAccessoryType::DetailDisclosureButton:
      return {29, 31};
  }
  // Reached only for a value outside the enumerators.
  return {};
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  accessoryType_ = type;
  setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  // The old view is removed only if it is still this cell's subview, so a view that has moved
  // elsewhere is left where it is. Passing null just removes the old one.
  if (accessoryView_ && accessoryView_->superviewPointer() == this) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_ && backgroundView_->superviewPointer() == this) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Index 0 keeps the background behind every other subview, including the selected background.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_ && selectedBackgroundView_->superviewPointer() == this) {
    selectedBackgroundView_->removeFromSuperview();
  }
  selectedBackgroundView_ = std::move(view);
  // The new view is not added here; updateHighlight inserts it only when the cell is lit.
  updateHighlight();
}

// The animated flag is ignored; the change takes effect at once.
void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  updateHighlight();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  updateHighlight();
}

void TableViewCell::setEditing(bool editing, bool) {
  editing_ = editing;
  setNeedsLayout();
}

void TableViewCell::updateHighlight() {
  // A selection style of None keeps everything unlit however the cell is selected or highlighted.
  const bool lit = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  textLabel_->setHighlighted(lit);
  if (detailTextLabel_) detailTextLabel_->setHighlighted(lit);
  imageView_->setHighlighted(lit);
  if (selectedBackgroundView_) {
    // Inserting only when the view is not yet a subview keeps repeated calls from moving it again.
    if (lit && selectedBackgroundView_->superviewPointer() != this) {
      // Above the background view, below the content.
      insertSubviewBelow(selectedBackgroundView_, contentView_);
      selectedBackgroundView_->setFrame(bounds());
    } else if (!lit && selectedBackgroundView_->superviewPointer() == this) {
      selectedBackgroundView_->removeFromSuperview();
    }
  }
}

std::shared_ptr<TableViewCellReorderControl> TableViewCell::reorderControl() {
  // Laying out first makes the result reflect the current editing and row flags; a control that
  // exists but is detached is reported as null.
  layoutIfNeeded();
  return reorderControl_ && reorderControl_->superviewPointer() == this ? reorderControl_ : nullptr;
}

void TableViewCell::layoutReorderControl() {
  // All three must hold. The control is created lazily and kept after removal, so turning editing
  // on again reuses the same object.
  const bool shown = editing_ && showsReorderControl_ && rowMovable_;
  if (!shown) {
    if (reorderControl_) reorderControl_->removeFromSuperview();
    return;
  }
  if (!reorderControl_) reorderControl_ = std::make_shared<TableViewCellReorderControl>();
  const Rect b = bounds();
  reorderControl_->setFrame(Rect(b.width() - kReorderControlWidth, 0, kReorderControlWidth, b.height()));
  if (reorderControl_->superviewPointer() != this) addSubview(reorderControl_);
}

std::shared_ptr<TableViewCellDeleteControl> TableViewCell::deleteControl() {
  layoutIfNeeded();
  return deleteControl_ && deleteControl_->superviewPointer() == this ? deleteControl_ : nullptr;
}

namespace {

// The first text the row shows, for naming its delete control.
std::string firstText(const View& view) {
  // Depth-first, in subview order; a hidden or empty label is skipped, but the views below it are
  // still searched.
  if (const auto* label = dynamic_cast<const Label*>(&view); label && !label->isHidden() && !label->text().empty()) {
    return label->text();
  }
  for (const auto& subview : view.subviews()) {
    if (auto text = firstText(*subview); !text.empty()) return text;
  }
  return {};
}

}  // namespace

void TableViewCell::layoutDeleteControl() {
  // Like the reorder control: created on first need, then detached but kept while not shown.
  const bool shown = editing_ && rowDeletable_;
  if (!shown) {
    if (deleteControl_) deleteControl_->removeFromSuperview();
    return;
  }
  if (!deleteControl_) deleteControl_ = std::make_shared<TableViewCellDeleteControl>();
  deleteControl_->setFrame(Rect(0, 0, kDeleteControlWidth, bounds().height()));
  // Falls back to the first visible text in the content view when the text label is empty, e.g.
  // "Delete Inbox", or just "Delete" when no text is found.
  const std::string text = textLabel_->text().empty() ? firstText(*contentView_) : textLabel_->text();
  deleteControl_->setAccessibilityLabel(text.empty() ? std::string("Delete") : "Delete " + text);
  if (deleteControl_->superviewPointer() != this) addSubview(deleteControl_);
}

Size TableViewCell::currentAccessorySize() const {
  // An accessory view's own size wins over the built-in type; while editing, the editing accessory
  // type replaces the normal one.
  if (accessoryView_) return accessoryView_->frame().size;
  return accessorySize(editing_ ? editingAccessoryType_ : accessoryType_);
}

void TableViewCell::layoutSubviews() {
  const Rect b = bounds();
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);
  // These must run before the widths below, which depend on whether each control ended up
  // attached.
  layoutReorderControl();
  layoutDeleteControl();
  const double handle = reorderControl_ && reorderControl_->superviewPointer() == this ? kReorderControlWidth : 0;
  const double deleteWidth = deleteControl_ && deleteControl_->superviewPointer() == this ? kDeleteControlWidth : 0;
  const Size accessory = currentAccessorySize();
  // Worked example: a 320-wide cell with a disclosure indicator (10 wide) reserves 10 + 20 = 30,
  // so the content view is 290 wide. While editing with the reorder control shown it reserves 62.
  const double reserved = (accessory.width > 0 ? accessory.width + 2 * kCellMargin : 0) + handle;
  if (accessoryView_) {
    // The accessory view sits 10 points left of the reorder handle (or of the right edge), centred
    // vertically; built-in accessory types are not framed here.
    accessoryView_->setFrame(Rect(b.width() - handle - kCellMargin - accessory.width,
                                  (b.height() - accessory.height) / 2, accessory.width, accessory.height));
  }
  // Indentation and the delete control both push the content view right; its width never goes
  // negative.
  const double indent = indentationLevel_ * indentationWidth_ + deleteWidth;
  const Rect content(indent, 0, std::max(0.0, b.width() - reserved - indent), b.height());
  contentView_->setFrame(content);

  double x = kCellMargin;
  if (auto image = imageView_->image(); image) {
    const Size size = imageSlotSize_.value_or(image->size());
    // The image is centred within the content view's height, at x 10.
    imageView_->setFrame(Rect(kCellMargin, (content.height() - size.height) / 2, size.width, size.height));
    if (imageView_->superviewPointer() != contentView_.get()) contentView_->addSubview(imageView_);
    x = imageView_->frame().maxX() + kCellMargin;
  } else if (imageView_->superviewPointer()) {
    // With no image, the image view is detached so it takes no space and draws nothing.
    imageView_->removeFromSuperview();
  }
  // Width left for the labels, e.g. 290 - 10 - 10 = 270 with no image.
  const double width = std::max(0.0, content.width() - x - kCellMargin);
  switch (style_) {
    case TableViewCellStyle::Default:
      textLabel_->setFrame(Rect(x, 0, width, content.height()));
      break;
    case TableViewCellStyle::Value1:
      textLabel_->setFrame(Rect(x, 0, width, content.height()));
      detailTextLabel_->setTextAlignment(TextAlignment::Right);
      // Both labels share one frame; the right alignment keeps the detail text at the far end of
      // the same line.
      detailTextLabel_->setFrame(Rect(x, 0, width, content.height()));
      break;
    case TableViewCellStyle::Value2: {
      textLabel_->setTextAlignment(TextAlignment::Right);
      textLabel_->setFrame(Rect(x, 0, 67, content.height()));
      // The detail label starts 6 points after the 67-point text column.
      const double dx = x + 67 + 6;
      detailTextLabel_->setFrame(Rect(dx, 0, std::max(0.0, content.width() - dx - kCellMargin), content.height()));
      break;
    }
    case TableViewCellStyle::Subtitle: {
      const double t = measuredHeight(*textLabel_, width);
      const double d = measuredHeight(*detailTextLabel_, width);
      // Centres the stacked pair, e.g. a 44-high content view with texts measuring 22 and 18 gives
      // top 2. An empty label measures 0, so the other is centred alone.
      const double top = (content.height() - t - d) / 2;
      textLabel_->setFrame(Rect(x, top, width, t));
      detailTextLabel_->setFrame(Rect(x, top + t, width, d));
      break;
    }
  }
}

void TableViewCell::describeProperties(std::vector<std::string>& out) const {
  View::describeProperties(out);
  if (selected_) out.emplace_back("selected");
  if (highlighted_) out.emplace_back("highlighted");
  // An empty reuse identifier and the None accessory add nothing.
  if (!reuseIdentifier_.empty()) out.push_back("reuse=" + quoted(reuseIdentifier_));
  switch (accessoryType_) {
    case TableViewCellAccessoryType::DisclosureIndicator:
      out.emplace_back("accessory=disclosure");
      break;
    case TableViewCellAccessoryType::DetailDisclosureButton:
      out.emplace_back("accessory=detail");
      break;
    case TableViewCellAccessoryType::Checkmark:
      out.emplace_back("accessory=checkmark");
      break;
    default:
      break;
  }
}

}  // namespace ui
