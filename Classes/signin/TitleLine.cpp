/*
 * Builds one sign-in title label and fades a pair of them in. addTitleLine styles the label, sizes
 * its frame from the measured text and its line count, and adds it hidden. fadeInTitleLines later
 * raises both labels to full opacity, the second after a delay.
 */
#include "Classes/signin/TitleLine.h"

#include "Classes/interface/TextLayoutHelpers.h"
#include "Classes/signin/LabelWithLineSpacing.h"
#include "Classes/signin/SignInStyle.h"
#include "platform/foundation/TextCase.h"
#include "platform/ui/TextMetrics.h"

namespace zarn::signin {

namespace {
constexpr ui::Float kMaxTextHeight = 200;
constexpr ui::Float kTitleFontSize = 30;
}  // namespace

std::shared_ptr<LabelWithLineSpacing> addTitleLine(ui::View& container, std::string_view text, TitleColour colour,
                                                   ui::Float viewWidth, ui::Float y, TitleFrame frame) {
  auto label = LabelWithLineSpacing::create();
  label->setBackgroundColor(ui::Color::clearColor());
  label->setNumberOfLines(0);
  label->setLineSpacing(kTitleLineSpacing);
  label->setText(ns::uppercased(text));
  label->setFont(heavyFont(kTitleFontSize));
  label->setTextColor(colour == TitleColour::First ? pink() : cyan());

  // The width left after 20 points on each side: a view 375 wide measures the text within 335 by
  // 200.
  const ui::Float maxWidth = viewWidth - 2 * kSideMargin;
  const ui::Size textSize = ui::sizeWithFont(label->text(), label->font(), ui::Size(maxWidth, kMaxTextHeight));
  const auto lines = static_cast<ui::Float>(breakIntoLinesWithMaxWidth(label->text(), maxWidth, label->font()).size());
  // With spacing -10 this is negative. A three-line text gives -20, so Tight makes the frame 20
  // shorter than the measured height and Loose makes it 20 taller. A single line gives 0.
  const ui::Float saved = label->lineSpacing() * (lines - 1);
  const ui::Float height = frame == TitleFrame::Tight ? textSize.height + saved : textSize.height - saved;
  label->setFrame(ui::Rect(kSideMargin, y, textSize.width, height));
  label->setAlpha(0);
  container.addSubview(label);
  return label;
}

void fadeInTitleLines(const std::shared_ptr<ui::View>& first, const std::shared_ptr<ui::View>& second) {
  // Each block captures its own shared_ptr, which keeps the label alive for as long as the
  // animation holds the block.
  ui::View::animateWithDuration(1.0, [first] { first->setAlpha(1); });
  ui::View::animateWithDuration(1.0, 0.2, ui::AnimationOptionAllowAnimatedContent, [second] { second->setAlpha(1); });
}

}  // namespace zarn::signin
