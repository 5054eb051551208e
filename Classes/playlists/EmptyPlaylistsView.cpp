/*
 * Builds the empty-playlists screen in its constructor from two localised text blocks and a
 * picture, each centred on the frame's middle at a fixed top. textBlock makes, styles and sizes
 * each label, and the constructor only places and adds them.
 */
#include "Classes/playlists/EmptyPlaylistsView.h"

#include <string_view>

#include "platform/foundation/LocalizedString.h"

namespace {

// A wrapping, centred label of the localised text, sized to fit within `width`, its top at `top`
// and its centre at `centreX`.
std::shared_ptr<ui::Label> textBlock(std::string_view key, double width, double top, double centreX,
                                     const ui::Color& colour, double fontSize) {
  auto label = ui::Label::create({0, 0, width, 0});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setNumberOfLines(0);
  label->setTextColor(colour);
  label->setFont(ui::Font::fontWithName("ProximaNovaA-Semibold", fontSize));
  label->setText(ns::localizedString(key));
  label->sizeToFit();
  const ui::Size size = label->frame().size;
  // The label is centred by half its fitted width: a 320-point view gives centreX 160, and a
  // 200-point text then gets x = 60.
  label->setFrame({centreX - size.width / 2, top, size.width, size.height});
  return label;
}

}  // namespace

EmptyPlaylistsView::EmptyPlaylistsView(ui::Rect frame) : ui::View(frame) {
  const double width = frame.width();
  setBackgroundColor(ui::Color::rgb255(30, 30, 32));
  heading_ = textBlock("no_playlist", width, kHeadingTop, width / 2, ui::Color::whiteColor(), 16);
  addSubview(heading_);
  // The instructions wrap within a width 5 points narrower than the heading's.
  instructions_ =
      textBlock("Playlists_Empty_Instructions", width - 5, kInstructionsTop, width / 2, ui::Color::hsb(0, 0, 0.56), 14);
  addSubview(instructions_);
  picture_ = ui::ImageView::create();
  picture_->setImage(ui::Image::imageNamed("playlists-empty-hero"));
  // A missing image gives a zero size, so the picture sits at the centre with no area.
  const ui::Size size = picture_->image() ? picture_->image()->size() : ui::Size();
  picture_->setFrame({width / 2 - size.width / 2, kPictureTop, size.width, size.height});
  addSubview(picture_);
}
