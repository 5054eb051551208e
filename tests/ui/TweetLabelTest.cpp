/*
 * Tests TweetLabel in two ways: the static scanner that finds tag, name and web-link spans with
 * their offsets, and the on-screen label that shows those spans. The tap tests share a fixture
 * that observes the label through the default notification centre and appends each posted link
 * string to `tapped`, so every test can check which taps reached a link and in what order. The
 * helper taps the middle of a link's first rectangle through the screen, so window membership,
 * visibility and hit testing all affect the result. The last test reads the label's recorded
 * drawing to check the text colours.
 */
#include "platform/ui/TweetLabel.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Touch.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using ui::TweetLabel;
using ui::TweetLink;
using Kind = ui::TweetLinkKind;

// Each case holds a name that labels failures, the input text, and the expected links in text
// order as kind, text and start offset; for example the tag in "Live #SaltHall" starts at 5
// because "Live " is five characters.
struct LinkCase {
  const char* name;
  const char* text;
  std::vector<TweetLink> links;
};

TEST(TweetLabelTest, FindsNamesTagsAndLinks) {
  // In the second case the query "?y=1" stays in the link but the closing ")." and the "," and "!"
  // do not; the offsets are 4, 4 + 23 + 3 = 30, and 30 + 4 + 2 = 36.
  const LinkCase cases[] = {
      {"each kind",
       "Live #SaltHall with @mira_vale http://t.example/a",
       {{Kind::Tag, "#SaltHall", 5}, {Kind::Name, "@mira_vale", 20}, {Kind::Link, "http://t.example/a", 31}}},
      {"trailing punctuation",
       "see https://t.example/x?y=1). @ana, #go!",
       {{Kind::Link, "https://t.example/x?y=1", 4}, {Kind::Name, "@ana", 30}, {Kind::Tag, "#go", 36}}},
      {"a tag of non-ASCII letters", "#Música hoy", {{Kind::Tag, "#Música", 0}}},
      {"an e-mail address names nobody", "write to ana@lark.example", {}},
      {"a lone sign or a tag run into a word", "@ # word#tag", {}},
      {"not a web link", "httpx://nope ftp://nope", {}},
  };
  // The vectors compare element by element, so kind, text and offset must all match, and the case
  // name shows which row failed.
  for (const auto& c : cases) EXPECT_EQ(TweetLabel::findLinks(c.text), c.links) << c.name;
}

class TweetLabelTapTest : public zarn::test::EnvironmentTest {
protected:
  // Members initialise in declaration order, so the label exists before the observer passes
  // label.get() as the sender it listens to.
  std::shared_ptr<TweetLabel> label = TweetLabel::create({10, 10, 300, 40});
  std::vector<std::string> tapped;
  // The attachment is read as a std::string; std::any_cast throws if the notification carries any
  // other type.
  ns::ObserverToken observer = ns::NotificationCenter::defaultCenter().addObserver(
      ui::kTweetLabelLinkTappedNotification,
      [this](const ns::Notification& n) { tapped.push_back(std::any_cast<std::string>(n.attachment)); }, label.get());

  void SetUp() override {
    label->setText("Tonight #SaltHall with @mira http://t.example/1");
    label->setLinksEnabled(true);
  }
};

// A person's tap in the middle of where the label shows `link` (its first line).
bool tapLinkText(const TweetLabel& label, std::string_view link) {
  // Returns false both when the label has no rectangle for the link and when the tap lands on some
  // other view, so it also tests reachability.
  const auto rects = label.rectsOfLink(link);
  if (rects.empty()) return false;
  const ui::Point middle{rects[0].midX(), rects[0].midY()};
  return ui::tapAtScreenPoint(ui::screenPointOf(label, middle)).touchedView.get() == &label;
}

// The returned window is held in a local so the label stays on screen for the whole test.
TEST_F(TweetLabelTapTest, ATapOnALinksTextPostsItAndATapBesideItNothing) {
  const auto window = zarn::test::showOnScreen(label);
  EXPECT_TRUE(tapLinkText(*label, "@mira"));
  EXPECT_TRUE(tapLinkText(*label, "http://t.example/1"));
  // On the plain word before the first link.
  EXPECT_EQ(ui::tapAtScreenPoint(ui::screenPointOf(*label, {14, label->bounds().midY()})).touchedView, label);
  EXPECT_EQ(tapped, (std::vector<std::string>{"@mira", "http://t.example/1"}));
  EXPECT_EQ(label->linkAtPoint({14, label->bounds().midY()}), std::nullopt);
}

TEST_F(TweetLabelTapTest, LinksOnLaterLinesAreTouchedWhereTheyWrapTo) {
  // A 120-point width with unlimited lines forces the text to wrap, and centring shifts each line,
  // so the link rectangles must follow both.
  label->setFrame({10, 10, 120, 100});
  label->setNumberOfLines(0);
  label->setTextAlignment(ui::TextAlignment::Center);
  const auto window = zarn::test::showOnScreen(label);
  const auto rects = label->rectsOfLink("@mira");
  ASSERT_EQ(rects.size(), 1u);
  const auto first = label->rectsOfLink("#SaltHall");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_GT(rects[0].y(), first[0].y());  // on a later line
  EXPECT_TRUE(tapLinkText(*label, "@mira"));
  EXPECT_TRUE(tapLinkText(*label, "#SaltHall"));
  // The order follows the taps, not the position of the links in the text.
  EXPECT_EQ(tapped, (std::vector<std::string>{"@mira", "#SaltHall"}));
}

TEST_F(TweetLabelTapTest, NothingIsPostedWhileLinksAreOffOrOutOfReach) {
  EXPECT_FALSE(tapLinkText(*label, "@mira"));  // in no window
  const auto window = zarn::test::showOnScreen(label);
  // An alpha of 0 stops the tap from reaching the label, so the helper returns false.
  label->setAlpha(0);
  EXPECT_FALSE(tapLinkText(*label, "@mira"));
  label->setAlpha(1);
  label->setLinksEnabled(false);
  // The result is ignored because with links off the tap may still touch the label; only the empty
  // `tapped` list matters here.
  tapLinkText(*label, "@mira");
  EXPECT_TRUE(tapped.empty());
}

TEST_F(TweetLabelTapTest, LinksAreDrawnInTheLinkColour) {
  label->setTextColor(ui::Color::whiteColor());
  label->setLinkColor(ui::Color::white(0.6));
  const auto window = zarn::test::showOnScreen(label);
  // Runs the loop so the label draws before its recording is read.
  env.runUntilIdle();
  std::vector<std::pair<std::string, ui::Color>> drawn;
  for (const auto& text : label->recordedDrawing().primitivesOfKind(ui::DrawingPrimitive::Kind::Text)) {
    drawn.emplace_back(text.text, text.color);
  }
  // The whole text is drawn once in the text colour, and then each link is drawn again over it in
  // the link colour, in text order.
  const std::vector<std::pair<std::string, ui::Color>> expected = {{label->text(), ui::Color::whiteColor()},
                                                                   {"#SaltHall", ui::Color::white(0.6)},
                                                                   {"@mira", ui::Color::white(0.6)},
                                                                   {"http://t.example/1", ui::Color::white(0.6)}};
  EXPECT_EQ(drawn, expected);
}

}  // namespace
