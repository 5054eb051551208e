#pragma once
// A label for the text of a tweet: it finds the @names, #tags and http(s) links in its text, draws
// them in a link colour (another one while a link is touched) and, while links are enabled, lets a
// person tap one: a touch that goes down and up on a link's text (as the label lays it out, line by
// line) posts kTweetLabelLinkTappedNotification with the label as sender and the link's text (a
// std::string) as the attachment. A touch elsewhere on the label passes up the responder chain.
//
// What counts as a link:
// - "@" then one or more ASCII letters, digits or "_" (a name);
// - "#" then one or more letters (any non-ASCII character counts as one), digits or "_" (a tag);
// - "http://" or "https://" and what follows up to the next white space, less trailing ".", ",",
//   ";", ":", "!", "?", ")" and quotes (a link).
// A name or tag starts the text or follows a character that could not be part of it (so the "@"
// of an e-mail address starts nothing).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Color.h"
#include "platform/ui/Label.h"

namespace ui {

inline constexpr std::string_view kTweetLabelLinkTappedNotification = "TweetLabelLinkTappedNotification";

enum class TweetLinkKind { Name, Tag, Link };

struct TweetLink {
  TweetLinkKind kind;
  std::string text;
  // Byte offset in the label's text.
  std::size_t offset;
  bool operator==(const TweetLink&) const = default;
};

class TweetLabel : public Label {
public:
  explicit TweetLabel(Rect frame = {});
  static std::shared_ptr<TweetLabel> create(Rect frame = {}) { return std::make_shared<TweetLabel>(frame); }

  // The links of `text`, in order.
  static std::vector<TweetLink> findLinks(std::string_view text);
  std::vector<TweetLink> links() const { return findLinks(text()); }

  const Color& linkColor() const { return linkColor_; }
  void setLinkColor(const Color& color);
  const Color& activeLinkColor() const { return activeLinkColor_; }
  void setActiveLinkColor(const Color& color);
  bool linksEnabled() const { return linksEnabled_; }
  void setLinksEnabled(bool enabled) { linksEnabled_ = enabled; }

  // Where the text of the link that shows `linkText` lies in the label (each line it takes, in
  // order); empty when no link shows that text or it lies outside the lines the label shows.
  std::vector<Rect> rectsOfLink(std::string_view linkText) const;
  // The link whose text lies under `point` (the label's coordinates), if any.
  std::optional<TweetLink> linkAtPoint(Point point) const;

  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;
  void drawTextInRect(const Rect& rect) override;
  void describeProperties(std::vector<std::string>& out) const override;

private:
  // The link under a touch, while links are enabled.
  std::optional<TweetLink> touchedLinkAt(const Touch& touch) const;
  Color linkColor_ = Color::blueColor();
  Color activeLinkColor_ = Color::redColor();
  bool linksEnabled_ = false;
  // The link under the finger while it is down.
  std::string touchedLink_;
};

}  // namespace ui
