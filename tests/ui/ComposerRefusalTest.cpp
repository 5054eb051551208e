// The composers refuse what the device's own refuse, as a person meets it: a mail's "Send" stays
// dimmed while a recipient is not an address, a tweet's "Post" while its text is over 140
// characters (counted as the platform counts them), and the characters left show in the sheet.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/ComposeForm.h"
#include "platform/ui/Composers.h"
#include "platform/ui/Describe.h"
#include "platform/ui/Find.h"
#include "platform/ui/Window.h"
#include "tests/ui/ComposerWindowTest.h"

namespace {

class ComposerRefusalTest : public zarn::test::ComposerWindowTest {
protected:
  void present(const std::shared_ptr<ui::ViewController>& sheet) {
    root->presentViewController(sheet, false);
    settle();
  }
  // Empties the field named `name` and types `text` into it, as a person does.
  void retype(const std::string& name, const std::string& text) {
    ASSERT_TRUE(ui::tapShowing(name));
    ASSERT_TRUE(ui::clearField());
    if (!text.empty()) ASSERT_TRUE(ui::typeKeys(text));
    settle();
  }
  // How the bar button titled `title` shows to a person ("button \"Send\"", "... (disabled)").
  static std::string shown(const std::string& title) {
    const auto found = ui::touchablesShowing(title);
    return found.empty() ? "(not on show)" : found.front().description();
  }
};

TEST_F(ComposerRefusalTest, MailIsSentOnlyToAddresses) {
  struct Case {
    const char* to;
    bool sends;
  };
  const Case cases[] = {
      {"", false},
      {"friend@example.com", true},
      {"Friend@Mail.Example.co.uk", true},
      {"friend@example.com, fan@example.org", true},
      {"friend@example.com; fan@example.org,", true},
      {"friend", false},
      {"friend@example", false},
      {"@example.com", false},
      {"friend@", false},
      {"friend@@example.com", false},
      {"friend@example..com", false},
      {"friend@example.com.", false},
      {"friend@-example.com", false},
      {"friend <friend@example.com>", false},
      {"friend@example.com, not an address", false},
  };
  present(std::make_shared<ui::MailComposeViewController>());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    retype("To", c.to);
    if (c.sends) {
      EXPECT_EQ(shown("Send"), "button \"Send\"");
    } else {
      EXPECT_EQ(shown("Send"), "button \"Send\" (disabled)");
      EXPECT_FALSE(ui::tapShowing("Send"));
    }
  }
}

TEST_F(ComposerRefusalTest, ATweetOverItsLengthCannotBePostedAndShowsByHowMuch) {
  auto tweet = std::make_shared<ui::TweetComposeViewController>();
  tweet->addURL(*ns::URL::parse("https://zarn.ly/halo"));
  tweet->setInitialText("Watching");
  bool posted = false;
  tweet->setCompletionHandler(
      [&posted](ui::TweetComposeResult result) { posted = result == ui::TweetComposeResult::Done; });
  present(tweet);
  EXPECT_NE(ui::describe(tweet->view()).find("text=\"132\""), std::string::npos);

  struct Case {
    const char* name;
    std::string text;
    const char* left;
  };
  std::string grinning;  // 70 characters a person sees, 140 UTF-16 units
  for (int i = 0; i < 70; ++i) grinning += "\xF0\x9F\x98\x80";
  const Case cases[] = {
      {"140 letters", std::string(140, 'a'), "0"},     {"141 letters", std::string(141, 'a'), "-1"},
      {"164 letters", std::string(164, 'a'), "-24"},   {"70 emoji, two units each", grinning, "0"},
      {"70 emoji and a letter", grinning + "a", "-1"}, {"nothing", "", "140"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    retype("Tweet", c.text);
    EXPECT_NE(ui::describe(tweet->view()).find("text=\"" + std::string(c.left) + "\""), std::string::npos);
    const bool fits = c.left[0] != '-';
    EXPECT_EQ(shown("Post"), fits ? "button \"Post\"" : "button \"Post\" (disabled)");
    if (!fits) EXPECT_FALSE(ui::tapShowing("Post"));
  }
  EXPECT_FALSE(posted);
  retype("Tweet", std::string(140, 'a'));
  ASSERT_TRUE(ui::tapShowing("Post"));
  settle();
  EXPECT_TRUE(posted);
}

}  // namespace
