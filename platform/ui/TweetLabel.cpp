#include "platform/ui/TweetLabel.h"

#include <algorithm>
#include <string>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ThreadCheck.h"
#include "platform/ui/Drawing.h"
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

std::size_t runOf(std::string_view text, std::size_t from, bool (*accepts)(unsigned char)) {
  std::size_t end = from;
  while (end < text.size() && accepts(static_cast<unsigned char>(text[end]))) ++end;
  return end;
}

bool startsAt(std::string_view text, std::size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

}  // namespace

// Unlike a plain label, it takes touches: its links are for tapping.
TweetLabel::TweetLabel(Rect frame) : Label(frame) { setUserInteractionEnabled(true); }

std::vector<TweetLink> TweetLabel::findLinks(std::string_view text) {
  std::vector<TweetLink> found;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto c = static_cast<unsigned char>(text[at]);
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

bool TweetLabel::tapLink(std::string_view linkText) {
  NS_ASSERT_MAIN_THREAD();
  if (!linksEnabled_) return false;
  const auto all = links();
  if (std::none_of(all.begin(), all.end(), [&](const TweetLink& link) { return link.text == linkText; })) return false;
  const Rect area = bounds();
  if (!touchAtPointReaches(*this, {area.midX(), area.midY()})) return false;
  touchedLink_ = std::string(linkText);
  setNeedsDisplay();
  const std::string tapped = touchedLink_;
  ns::NotificationCenter::defaultCenter().post(kTweetLabelLinkTappedNotification, this, nullptr, tapped);
  touchedLink_.clear();
  setNeedsDisplay();
  return true;
}

void TweetLabel::drawTextInRect(const Rect& rect) {
  Label::drawTextInRect(rect);
  auto* context = currentContext();
  if (!context) return;
  // The links go over the text, each in its colour (the touched one in the active colour).
  context->saveState();
  const Rect textRect(bounds().x(), rect.y(), bounds().width(), rect.height());
  for (const auto& link : links()) {
    context->setFillColor(link.text == touchedLink_ ? activeLinkColor_ : linkColor_);
    context->drawText(link.text, textRect, font(), lineBreakMode(), textAlignment());
  }
  context->restoreState();
}

void TweetLabel::describeProperties(std::vector<std::string>& out) const {
  Label::describeProperties(out);
  if (!linksEnabled_) return;
  std::string shown;
  for (const auto& link : links()) shown += (shown.empty() ? "" : " ") + link.text;
  if (!shown.empty()) out.push_back("links=" + ui::quoted(shown));
}

}  // namespace ui
