/*
 * Shows the stored TV schedule as a table. The list is the table's own data source and delegate:
 * it reads TVSchedule::stored() when it is created, and reads it again and reloads the table
 * whenever the schedule-updated notification is posted. Each cell gets its tagged subviews once,
 * when it is first made; fill then refills them for a row, laying out the start, the icon, the
 * title, the description and the separator from top to bottom. Selecting any row after the first
 * hands that show to ZMEventGenerator.
 */
#include "Classes/tv/TVScheduleList.h"

#include <algorithm>

#include "Classes/model/ZarnTVShow.h"
#include "Classes/tv/TVSchedule.h"
#include "Classes/tv/ZMEventGenerator.h"
#include "platform/foundation/Callbacks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextMetrics.h"

namespace {

const ui::Color kStartGrey = ui::Color::rgb(0.6, 0.6, 0.6);
const ui::Color kLiveRed = ui::Color::rgb(1.0, 0, 49.0 / 255);

std::shared_ptr<ui::Label> clearLabel(int tag, const ui::Font& font) {
  auto label = ui::Label::create();
  label->setTag(tag);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setFont(font);
  return label;
}

}  // namespace

std::shared_ptr<TVScheduleList> TVScheduleList::create(const ui::Rect& frame) {
  auto list = std::make_shared<TVScheduleList>();
  list->shows_ = TVSchedule::stored();
  list->table_ = ui::TableView::create(frame, ui::TableViewStyle::Plain);
  list->table_->setBackgroundColor(ui::Color::blackColor());
  list->table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  list->table_->setRowHeight(kRowHeight);
  // The list is already held by a shared pointer here, so the table and the observer below can
  // refer back to it.
  list->table_->setDataSource(list);
  list->table_->setDelegate(list);
  list->scheduleObserver_ = ns::NotificationCenter::defaultCenter().addObserver(
      kZarnTVScheduleUpdatedNotification, ns::bindWeak(list, &TVScheduleList::reload));
  return list;
}

void TVScheduleList::reload() {
  shows_ = TVSchedule::stored();
  table_->reloadData();
}

// Rows map one to one onto the stored shows, so fill's index always comes from this same vector.
int TVScheduleList::tableViewNumberOfRowsInSection(ui::TableView&, int) { return static_cast<int>(shows_.size()); }

std::shared_ptr<ui::TableViewCell> TVScheduleList::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                  const ui::IndexPath& path) {
  // A reused cell already carries its subviews; only a new cell builds them. fill finds them by
  // tag, so the tags must stay distinct.
  auto cell = table.dequeueReusableCellWithIdentifier(kCellId);
  if (!cell) {
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    content->addSubview(clearLabel(kStartLabelTag, ui::Font::boldSystemFontOfSize(14)));
    auto icon = ui::ImageView::withImageNamed("zarntv_reminder_logo.png");
    icon->setTag(kReminderIconTag);
    content->addSubview(icon);
    auto title = clearLabel(kTitleLabelTag, ui::Font::fontWithName("ProximaNovaA-Semibold", 27));
    title->setTextColor(ui::Color::whiteColor());
    title->setNumberOfLines(1);
    content->addSubview(title);
    auto description = clearLabel(kDescriptionLabelTag, ui::Font::fontWithName("ProximaNovaA-Light", 13));
    description->setTextColor(ui::Color::whiteColor());
    description->setNumberOfLines(0);
    content->addSubview(description);
    // The separator's width comes from the table width less 20, once, when the cell is made; fill
    // keeps that width and only moves the separator.
    auto separator = ui::View::create({0, 0, table.frame().width() - 20, 1});
    separator->setTag(kSeparatorTag);
    separator->setBackgroundColor(ui::Color::white(1, 0.1));
    content->addSubview(separator);
  }
  fill(*cell, path.row);
  return cell;
}

void TVScheduleList::fill(ui::TableViewCell& cell, int row) {
  const auto& show = shows_.at(static_cast<std::size_t>(row));
  const auto now = ns::Clock::current().now();
  const double cellWidth = cell.frame().width();
  const double cellHeight = cell.frame().height();
  auto content = cell.contentView();

  auto start = std::static_pointer_cast<ui::Label>(content->viewWithTag(kStartLabelTag));
  start->setTextColor(kStartGrey);
  start->setText(show->startTimeString());
  const auto next = static_cast<std::size_t>(row) + 1;
  // The next show, or null on the last row, decides whether this one is still on air; if it is,
  // the start text becomes a red "Live Now".
  if (show->isOnAirBefore(next < shows_.size() ? shows_[next].get() : nullptr, now)) {
    start->setTextColor(kLiveRed);
    start->setText(ns::localizedString("Live Now"));
  }
  // Sized to its text within the cell less a 10 margin on each side, and less 10 in height.
  const auto startSize = ui::sizeWithFont(start->text(), start->font(), {cellWidth - 20, cellHeight - 10});
  start->setFrame({10, 5, startSize.width, startSize.height});

  auto icon = content->viewWithTag(kReminderIconTag);
  const auto iconSize = icon->frame().size;
  // The icon sits 10 to the right of the start text, at the same top.
  icon->setFrame({start->frame().maxX() + 10, 5, iconSize.width, iconSize.height});
  // Hidden on row 0, the show on air, which selection also ignores.
  icon->setHidden(row == 0);

  auto title = std::static_pointer_cast<ui::Label>(content->viewWithTag(kTitleLabelTag));
  title->setText(show->title().value_or(""));
  auto titleSize =
      ui::sizeWithFont(title->text(), title->font(), {cellWidth - 20, kRowHeight - 10 - startSize.height - 2});
  // The title is capped at the height of one line of its font, whatever text it holds.
  titleSize.height = std::min(titleSize.height, ui::sizeWithFont("AWQ", title->font()).height);
  // The start text sits at y 5, so a 2 gap puts the title at startSize.height + 7. For a start 17
  // high, the title is at y 24.
  title->setFrame({10, startSize.height + 7, titleSize.width, titleSize.height});

  auto description = std::static_pointer_cast<ui::Label>(content->viewWithTag(kDescriptionLabelTag));
  description->setText(show->description().value_or(""));
  const double descriptionY = title->frame().maxY() + 2;
  const auto descriptionSize =
      ui::sizeWithFont(description->text(), description->font(), {cellWidth - 20, kRowHeight - 5 - descriptionY});
  description->setFrame({10, descriptionY, descriptionSize.width, descriptionSize.height});

  auto separator = content->viewWithTag(kSeparatorTag);
  // The last row shows no separator.
  separator->setHidden(next == shows_.size());
  separator->setFrame({10, kRowHeight - 1, separator->frame().width(), 1});
}

void TVScheduleList::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
  // The running show cannot be reminded of.
  if (path.row <= 0 || static_cast<std::size_t>(path.row) >= shows_.size()) return;
  ZMEventGenerator::generateEventForShow(shows_[static_cast<std::size_t>(path.row)]);
}
