// The composers' forms: every field reached by its name and, once editing, above the keyboard,
// whichever field was edited before and however the interface is turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Composers.h"
#include "platform/ui/Find.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "tests/ui/ComposerWindowTest.h"

namespace {

// Describes one composer for the form test: how to build it, the named fields to tap with the text
// typed into each, and how to read the values back in the same order.
struct Composer {
  const char* name;
  std::function<std::shared_ptr<ui::ViewController>()> make;
  // The fields a person fills in, in order, with what they type.
  std::vector<std::pair<std::string, std::string>> typed;
  // What the composer answers for them afterwards.
  std::function<std::vector<std::string>(ui::ViewController&)> read;
};

const std::vector<Composer>& composers() {
  // Built once on the first call and kept for the rest of the process, so every loop pass and
  // orientation reuses the same descriptions; each make call still returns a new controller.
  static const std::vector<Composer> all = {
      {"mail",
       [] { return std::make_shared<ui::MailComposeViewController>(); },
       {{"To", "friend@example.com"}, {"Subject", "Halo"}, {"Body", "Watch this"}},
       [](ui::ViewController& c) {
         auto& mail = dynamic_cast<ui::MailComposeViewController&>(c);
         // at(0) throws std::out_of_range if no recipient was kept, which fails the test instead
         // of reading past the end.
         return std::vector<std::string>{mail.toRecipients().at(0), mail.subject(), mail.messageBody()};
       }},
      {"message",
       [] { return std::make_shared<ui::MessageComposeViewController>(); },
       {{"To", "5550100"}, {"Text Message", "Watch this"}},
       [](ui::ViewController& c) {
         auto& message = dynamic_cast<ui::MessageComposeViewController&>(c);
         return std::vector<std::string>{message.recipients().at(0), message.body()};
       }},
      {"tweet",
       [] {
         auto tweet = std::make_shared<ui::TweetComposeViewController>();
         tweet->addURL(*ns::URL::parse("https://zarn.ly/halo"));
         return tweet;
       },
       {{"Tweet", "Watch this"}},
       [](ui::ViewController& c) {
         return std::vector<std::string>{dynamic_cast<ui::TweetComposeViewController&>(c).initialText()};
       }},
      {"Facebook post",
       [] {
         auto post = std::make_shared<ui::FacebookComposeViewController>();
         post->setURL(ns::URL::parse("https://zarn.ly/halo"));
         return post;
       },
       {{"Facebook Post", "Watch this"}},
       [](ui::ViewController& c) {
         return std::vector<std::string>{dynamic_cast<ui::FacebookComposeViewController&>(c).text()};
       }},
  };
  return all;
}

class ComposeFormTest : public zarn::test::ComposerWindowTest {
protected:
  // The field being edited: the first responder among the composer's views.
  static std::shared_ptr<ui::TextField> editedField(ui::View& view) {
    // The pointer form of dynamic_cast yields null for views that are not text fields, so other
    // views fall through to the subview search.
    if (auto* field = dynamic_cast<ui::TextField*>(&view); field && field->isFirstResponder()) {
      // static_pointer_cast is enough here because the dynamic_cast above already proved the type.
      return std::static_pointer_cast<ui::TextField>(field->shared_from_this());
    }
    // Depth-first in subview order: the first editing field found is returned, and null comes back
    // only when no view in the tree is first responder.
    for (const auto& subview : view.subviews()) {
      if (auto found = editedField(*subview)) return found;
    }
    return nullptr;
  }
};

TEST_F(ComposeFormTest, TheFieldBeingEditedShowsAboveTheKeyboard) {
  for (const auto orientation : {ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeRight,
                                 ui::InterfaceOrientation::LandscapeLeft}) {
    for (const auto& composer : composers()) {
      SCOPED_TRACE(std::string(composer.name) +
                   (orientation == ui::InterfaceOrientation::Portrait ? ", upright" : ", on its side"));
      // Rotates only when the status bar's orientation differs, so the composers after the first
      // in one orientation skip it.
      if (ui::Application::sharedApplication().statusBarOrientation() != orientation) {
        ASSERT_TRUE(ui::ApplicationLifecycle::rotateInterfaceTo(orientation));
      }
      const auto sheet = composer.make();
      root->presentViewController(sheet, false);
      settle();
      std::vector<std::string> typed;
      for (const auto& [name, text] : composer.typed) {
        SCOPED_TRACE(name);
        // On failure, the said text from a second tapShowing call is printed to explain why the
        // tap did not land.
        ASSERT_TRUE(ui::tapShowing(name)) << ui::tapShowing(name).said;
        ASSERT_TRUE(ui::typeKeys(text));
        settle();
        const auto field = editedField(*sheet->view());
        ASSERT_TRUE(field);
        EXPECT_EQ(field->accessibilityLabel(), name);
        // Its top row, where the text goes, lies above the keyboard.
        ASSERT_TRUE(ui::Keyboard::shared().isVisible());
        // Checks at most the top 44 points: a 200-point Body field checks rows 0 to 44, while a
        // 30-point To field is checked whole.
        const ui::Rect row(0, 0, field->bounds().width(), std::min(field->bounds().height(), 44.0));
        // The uncovered part equals the whole row only if the keyboard hides none of it.
        EXPECT_EQ(ui::Keyboard::shared().uncoveredPartOf(*field, row), row);
        EXPECT_FALSE(ui::touchablesShowing(name).empty());  // and within reach: not scrolled away
        typed.push_back(text);
      }
      // read returns values in the order of typed, so the vectors match element by element.
      EXPECT_EQ(composer.read(*sheet), typed);
      // Ends any editing before dismissal so the next composer starts with no field first
      // responder.
      if (const auto field = editedField(*sheet->view())) field->resignFirstResponder();
      root->dismissViewControllerAnimated(false);
      settle();
    }
  }
}

}  // namespace
