/*
 * Finds the @names, #tags and http(s) links in the label's text with one left-to-right scan, and
 * maps each link to one rectangle per line it covers by wrapping the text again as the label lays
 * it out. Those rectangles serve both hit testing and tapping. A touch that goes down on a link
 * stores that link's text in touchedLink_, which draws the link in the active colour. A tap is
 * posted only when the touch also ends on a link with the same text. Touches that start elsewhere
 * go to Label, so every touch handler checks whether touchedLink_ is empty in the same way.
 */
#include "platform/ui/TweetLabel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/Touch.h"

namespace ui {

namespace {

bool isAsciiWordChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A tag takes non-ASCII letters too (every byte of a multi-byte character).
bool isTagChar(unsigned char c) { return isAsciiWordChar(c) || c >= 0x80; }

bool isSpace(unsigned char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

bool endsLinkTrimmed(char c) {
  return c == '.' || c == ',' || c == ';' || c == ':' || c == '!' || c == '?' || c == ')' || c == '"' || c == '\'';
}

// Returns the first index at or after `from` whose byte `accepts` rejects, or text.size(); for
// example "@ab c" from 1 with isAsciiWordChar gives 3.
std::size_t runOf(std::string_view text, std::size_t from, bool (*accepts)(unsigned char)) {
  std::size_t end = from;
  while (end < text.size() && accepts(static_cast<unsigned char>(text[end]))) ++end;
  return end;
}

// substr stops at the end of the text, so a prefix that runs past the end compares unequal instead
// of matching part of it.
bool startsAt(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

}  // namespace

// Unlike a plain label, it takes touches: its links are for tapping.
TweetLabel::TweetLabel(Rect frame) : Label(frame) { setUserInteractionEnabled(true); }

// After a match, `at` jumps past it, so links never overlap; otherwise the scan moves on by one
// byte. In "mail a@b #x" the "@" follows "a" and starts nothing, while "#" at 9 follows a space
// and gives Tag "#x" at offset 9.
std::vector<TweetLink> TweetLabel::findLinks(std::string_view text) {
  std::vector<TweetLink> found;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto c = static_cast<unsigned char>(text[at]);
    // The boundary test uses tag characters for every kind, so "http" directly after a letter,
    // digit, "_" or non-ASCII byte starts no link either.
    const bool afterBoundary = at == 0 || !isTagChar(static_cast<unsigned char>(text[at - 1]));
    if (afterBoundary && (startsAt(text, at, "http://") || startsAt(text, at, "https://"))) {
      std::size_t end = at;
      while (end < text.size() && !isSpace(static_cast<unsigned char>(text[end]))) ++end;
      while (end > at && endsLinkTrimmed(text[end - 1])) --end;
      found.push_back({TweetLinkKind::Link, std::string(text.substr(at, end - at)), at});
      at = end;
      continue;
    }
    if (afterBoundary && (c == '@' || c == '#')) {
      const std::size_t end = runOf(text, at + 1, c == '@' ? isAsciiWordChar : isTagChar);
      // A lone "@" or "#" (for example "@ ") records nothing, and the scan continues at the next
      // byte.
      if (end > at + 1) {
        found.push_back(
            {c == '@' ? TweetLinkKind::Name : TweetLinkKind::Tag, std::string(text.substr(at, end - at)), at});
        at = end;
        continue;
      }
    }
    ++at;
  }
  return found;
}

void TweetLabel::setLinkColor(const Color& color) {
  linkColor_ = color;
  setNeedsDisplay();
}

void TweetLabel::setActiveLinkColor(const Color& color) {
  activeLinkColor_ = color;
  setNeedsDisplay();
}

std::vector<Rect> TweetLabel::rectsOfLink(std::string_view linkText) const {
  const std::string& shown = text();
  const auto all = links();
  // Only the first link with this text is used, so a repeated link text always maps to its first
  // occurrence.
  const auto link = std::find_if(all.begin(), all.end(), [&](const TweetLink& l) { return l.text == linkText; });
  if (link == all.end()) return {};
  const Rect area = textRectForBounds(bounds(), numberOfLines());
  const double width = bounds().width();
  std::vector<std::string> lines =
      numberOfLines() == 1 ? std::vector<std::string>{shown} : wrapLines(shown, font(), width, lineBreakMode());
  if (numberOfLines() > 0 && static_cast<int>(lines.size()) > numberOfLines()) lines.resize(numberOfLines());
  const std::size_t linkEnd = link->offset + link->text.size();
  std::vector<Rect> rects;
  std::size_t searchFrom = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Each wrapped line is found in the text by searching from the end of the previous line. If a
    // line is not found, the lines after it get no rectangles.
    const std::size_t start = shown.find(line, searchFrom);
    if (start == std::string::npos) break;
    searchFrom = start + line.size();
    // This intersects the line's byte range with the link's range. For example, with a line
    // covering bytes 0..10 and a link at offset 7 of length 6, this line gets 7..10 and the next
    // line gets 10..13.
    const std::size_t from = std::max(start, link->offset);
    const std::size_t to = std::min(start + line.size(), linkEnd);
    if (from >= to) continue;
    const double lineWidth = textWidth(line, font());
    double x = bounds().x();
    if (textAlignment() == TextAlignment::Center) x += (width - lineWidth) / 2;
    if (textAlignment() == TextAlignment::Right) x += width - lineWidth;
    const std::string_view view(line);
    // Left and right are the widths of the line's prefix up to each end of the link, measured from
    // the line's aligned start x.
    const double left = textWidth(view.substr(0, from - start), font());
    const double right = textWidth(view.substr(0, to - start), font());
    rects.emplace_back(x + left, area.y() + static_cast<double>(i) * font().lineHeight(), right - left,
                       font().lineHeight());
  }
  return rects;
}

// Links are tried in text order, and the first one whose rectangle contains the point wins.
std::optional<TweetLink> TweetLabel::linkAtPoint(Point point) const {
  for (const auto& link : links()) {
    for (const auto& rect : rectsOfLink(link.text)) {
      if (rect.contains(point)) return link;
    }
  }
  return std::nullopt;
}

std::optional<TweetLink> TweetLabel::touchedLinkAt(const Touch& touch) const {
  if (!linksEnabled_) return std::nullopt;
  return linkAtPoint(touch.locationInView(this));
}

void TweetLabel::touchesBegan(const Touch& touch) {
  const auto link = touchedLinkAt(touch);
  if (!link) {
    Label::touchesBegan(touch);
    return;
  }
  touchedLink_ = link->text;
  setNeedsDisplay();
}

// While a link is held, moves are swallowed, even if the finger slides off; touchesEnded decides
// the outcome.
void TweetLabel::touchesMoved(const Touch& touch) {
  if (touchedLink_.empty()) Label::touchesMoved(touch);
}

void TweetLabel::touchesEnded(const Touch& touch) {
  NS_ASSERT_MAIN_THREAD();
  if (touchedLink_.empty()) {
    Label::touchesEnded(touch);
    return;
  }
  // The touched link is cleared before posting, so observers see no touched link and the link is
  // redrawn in its normal colour.
  const std::string touched = std::exchange(touchedLink_, std::string());
  setNeedsDisplay();
  const auto link = touchedLinkAt(touch);
  // The touch must end on a link with the same text; ending off it posts nothing.
  if (!link || link->text != touched) return;
  // Holding a strong reference keeps the label alive through the post, even if an observer
  // releases it.
  auto keep = weak_from_this().lock();
  ns::NotificationCenter::defaultCenter().post(kTweetLabelLinkTappedNotification, this, nullptr, touched);
}

void TweetLabel::touchesCancelled(const Touch& touch) {
  if (touchedLink_.empty()) {
    Label::touchesCancelled(touch);
    return;
  }
  // A cancelled touch on a link only clears the highlight; it never posts.
  touchedLink_.clear();
  setNeedsDisplay();
}

void TweetLabel::drawTextInRect(const Rect& rect) {
  Label::drawTextInRect(rect);
  auto* context = currentContext();
  // Outside drawing there is no context, and only the plain text is drawn.
  if (!context) return;
  // The links go over the text, each in its colour (the touched one in the active colour).
  context->saveState();
  const Rect textRect(bounds().x(), rect.y(), bounds().width(), rect.height());
  for (const auto& link : links()) {
    context->setFillColor(link.text == touchedLink_ ? activeLinkColor_ : linkColor_);
    context->drawText(link.text, textRect, font(), lineBreakMode(), textAlignment());
  }
  // This pairs with saveState, so the per-link fill colour does not stay on the context.
  context->restoreState();
}

void TweetLabel::describeProperties(std::vector<std::string>& out) const {
  Label::describeProperties(out);
  if (!linksEnabled_) return;
  std::string shown;
  // Links are joined by spaces, so "@a #b" is described as links= followed by that quoted text.
  // Nothing is added while links are disabled or when there are none.
  for (const auto& link : links()) shown += (shown.empty() ? "" : " ") + link.text;
  if (!shown.empty()) out.push_back("links=" + ui::quoted(shown));
}

}  // namespace ui
