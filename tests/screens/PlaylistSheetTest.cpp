/*
 * Tests the base screen's add-to-playlist action sheet and the playlist title editor against the
 * real playlist store. The first fixture writes playlists A and B into the store's property-list
 * file, reloads the manager, shows the screen on a window and selects a video with an ISRC.
 * openSheet shows the sheet and takes the last visible one, isrcsOf reads what the store now
 * holds, and toast finds the confirmation label by its tag. The second fixture presents
 * PlaylistAddViewController in a navigation controller with a Done button on the right, which the
 * tests watch for enabling.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/model/Video.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/screens/PlaylistAddViewController.h"
#include "Classes/screens/ZarnBaseViewController.h"
#include "Classes/shell/AlertPrompt.h"
#include "Classes/shell/ShellTags.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/screens/ScreenHostDouble.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;

// The shape the store file keeps for each playlist: id, title, a count of 0 and an empty videos
// array.
ns::Value storedPlaylist(const std::string& id, const std::string& title) {
  return {{"id", id}, {"title", title}, {"videocount", 0}, {"videos", ns::Value::array()}};
}

// Gathers ISRCs from every playlist with this title. A missing videos list counts as empty, and a
// video without an ISRC adds an empty string, so an added bare video still shows up.
std::vector<std::string> isrcsOf(const std::string& title) {
  std::vector<std::string> isrcs;
  for (const auto& playlist : ZMPlaylistManager::defaultManager().mPlaylists()) {
    if (playlist->title() != title) continue;
    for (const auto& video : playlist->videos().value_or(std::vector<std::shared_ptr<Video>>{}))
      isrcs.push_back(video->isrc().value_or(""));
  }
  return isrcs;
}

class PlaylistSheetTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<zarn::test::ScreenHostDouble> host = zarn::test::ScreenHostDouble::install();
  std::shared_ptr<ZarnBaseViewController> screen = std::make_shared<ZarnBaseViewController>();
  std::shared_ptr<ui::Window> window;

  PlaylistSheetTest() {
    storePlaylists({storedPlaylist("p-a", "A"), storedPlaylist("p-b", "B")});
    window = zarn::test::showOnScreen(screen->view());
    auto video = std::make_shared<Video>();
    video->setIsrc("USRV00001");
    video->setTitle("Song");
    screen->setSelectedVideo(video);
  }
  // This is static and void so that ASSERT_TRUE can return early. The manager is reloaded after
  // the write because it only reads the file then.
  static void storePlaylists(std::vector<ns::Value> playlists) {
    ns::Value list = ns::Value::array();
    for (auto& p : playlists) list.push_back(std::move(p));
    const ns::Value file{{"local_playlists", list}};
    ASSERT_TRUE(ns::writeFileAtomically(ZMPlaylistManager::playlistsFilePath(), *ns::propertyListXML(file)));
    ZMPlaylistManager::defaultManager().reload();
  }
  // Returns null when no sheet appeared, which is why tests assert on it before pressing.
  std::shared_ptr<ui::ActionSheet> openSheet() {
    screen->showPlaylistActionSheet();
    const auto sheets = ui::ActionSheet::visibleActionSheets();
    return sheets.empty() ? nullptr : sheets.back();
  }
  std::shared_ptr<ui::View> toast() { return screen->view()->viewWithTag(zarn::kAddToPlaylistToastTag); }
};

// The buttons run New Playlist at 0, then the stored playlists in file order, then Cancel at 3.
TEST_F(PlaylistSheetTest, TheSheetListsNewPlaylistThenTheStoredPlaylistsThenCancel) {
  const auto sheet = openSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "Add Video To");
  EXPECT_EQ(sheet->tag(), zarn::kAddToPlaylistSheetTag);
  EXPECT_EQ(sheet->actionSheetStyle(), ui::ActionSheetStyle::BlackTranslucent);
  EXPECT_EQ(sheet->shownInView(), screen->view());
  const std::vector<std::string> titles = {"New Playlist", "A", "B", "Cancel"};
  ASSERT_EQ(sheet->numberOfButtons(), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sheet->buttonTitleAtIndex(i), titles[i]);
  EXPECT_EQ(sheet->cancelButtonIndex(), 3);
}

TEST_F(PlaylistSheetTest, ChoosingAPlaylistAddsTheVideoThroughTheStoreAndTheToastLeavesOnTheClock) {
  // Index 2 is B: 0 is New Playlist and 1 is A.
  ASSERT_TRUE(openSheet()->pressButtonAtIndex(2));
  EXPECT_EQ(isrcsOf("B"), std::vector<std::string>{"USRV00001"});
  EXPECT_TRUE(isrcsOf("A").empty());

  const auto shown = toast();
  ASSERT_NE(shown, nullptr);
  const auto label = std::dynamic_pointer_cast<ui::Label>(shown);
  ASSERT_NE(label, nullptr);
  // The trailing spaces in the text leave room for the check mark image at x 197 inside the
  // 250-wide label.
  EXPECT_EQ(label->text(), "Added to Playlist   ");
  EXPECT_EQ(label->frame().size, (ui::Size{250, 44}));
  EXPECT_EQ(label->center(), screen->view()->bounds().center());
  EXPECT_EQ(label->layer().cornerRadius, 6);
  EXPECT_EQ(screen->view()->subviews().back(), shown);
  ASSERT_EQ(label->subviews().size(), 1u);
  const auto check = std::dynamic_pointer_cast<ui::ImageView>(label->subviews().front());
  ASSERT_NE(check, nullptr);
  ASSERT_NE(check->image(), nullptr) << "the check mark artwork is in the bundle";
  EXPECT_EQ(check->frame(), ui::Rect(197, 14, 16, 16));

  // The toast is still up at 2 s and gone by 2.6 s.
  env.fastForwardBy(2s);
  EXPECT_NE(toast(), nullptr);
  env.fastForwardBy(600ms);
  EXPECT_EQ(toast(), nullptr);
}

// After the reload, "0 First" sits at index 1 of the store. Yet index 2 still adds to B, because
// the sheet acts on the playlists it listed when it opened.
TEST_F(PlaylistSheetTest, TheSheetKeepsThePlaylistsItListedWhenTheStoreChanges) {
  const auto sheet = openSheet();
  // A playlist sorted before the others arrives while the sheet is up.
  storePlaylists({storedPlaylist("p-0", "0 First"), storedPlaylist("p-a", "A"), storedPlaylist("p-b", "B")});
  ASSERT_TRUE(sheet->pressButtonAtIndex(2));
  EXPECT_EQ(isrcsOf("B"), std::vector<std::string>{"USRV00001"});
  EXPECT_TRUE(isrcsOf("A").empty());
}

TEST_F(PlaylistSheetTest, NothingIsAddedOrToastedWithoutAVideoAfterAFailedSaveOrFromAnotherSheet) {
  {
    SCOPED_TRACE("no selected video");
    screen->setSelectedVideo(nullptr);
    ASSERT_TRUE(openSheet()->pressButtonAtIndex(1));
    EXPECT_TRUE(isrcsOf("A").empty());
    EXPECT_EQ(toast(), nullptr);
  }
  {
    SCOPED_TRACE("a sheet of another tag with the screen as its delegate");
    // A video with no ISRC. Had it been added, isrcsOf would return an empty string and the check
    // below would fail.
    screen->setSelectedVideo(std::make_shared<Video>());
    // Another sheet that also has the screen as its delegate. Its "A" at index 1 must not reach
    // the store, because only the playlist sheet's tag is acted on.
    auto other = ui::ActionSheet::create("Other", screen, "Cancel", std::nullopt, {"x", "A"});
    other->showInView(screen->view());
    ASSERT_TRUE(other->pressButtonAtIndex(1));
    EXPECT_TRUE(isrcsOf("A").empty());
    EXPECT_EQ(toast(), nullptr);
  }
  {
    SCOPED_TRACE("the store cannot save");
    const auto sheet = openSheet();
    // A file where the Documents folder should be: the playlist file can be neither read nor written.
    const auto documents = ns::documentsDirectory();
    // With a file in place of the Documents folder, the store cannot save, and a failed save shows
    // no toast.
    std::filesystem::remove_all(documents);
    ASSERT_TRUE(ns::writeFileAtomically(documents, "not a folder"));
    ASSERT_TRUE(sheet->pressButtonAtIndex(1));
    EXPECT_EQ(toast(), nullptr);
  }
}

TEST_F(PlaylistSheetTest, TheNewPlaylistEntryShowsThePrompt) {
  ASSERT_TRUE(openSheet()->pressButtonAtIndex(0));
  const auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_FALSE(alerts.empty());
  const auto prompt = std::dynamic_pointer_cast<zarn::AlertPrompt>(alerts.back());
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->title(), "New Playlist");
  EXPECT_EQ(prompt->message(), "\n\n");
  EXPECT_EQ(prompt->textField()->placeholder(), "Title");
  EXPECT_EQ(prompt->buttonTitleAtIndex(prompt->cancelButtonIndex()), "Cancel");
  // The method returns -1 when no button has the title.
  EXPECT_NE(prompt->indexOfButtonWithTitle("OK"), -1);
}

class PlaylistTitleScreenTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<PlaylistAddViewController> editor = std::make_shared<PlaylistAddViewController>();
  std::shared_ptr<ui::BarButtonItem> commit =
      ui::BarButtonItem::withSystemItem(ui::BarButtonSystemItem::Done, nullptr, nullptr);
  std::shared_ptr<ui::Window> window;

  // Presented as the playlists screen presents it: in a navigation controller, commit on the right.
  void present(std::shared_ptr<Playlist> playlist) {
    editor->setPlaylist(std::move(playlist));
    editor->navigationItem()->setRightBarButtonItem(commit);
    auto nav = ui::NavigationController::create(editor);
    window = zarn::test::showControllerOnScreen(nav);
    // 100 ms lets the presentation finish, so the title field is laid out and first responder.
    env.fastForwardBy(100ms);
  }
};

// Commit starts disabled even with "Road trip" already in the field. It follows the text only as
// it is edited: typing enables it and deleting to empty disables it. The description field is
// filled but kept out of the view.
TEST_F(PlaylistTitleScreenTest, CommitIsEnabledExactlyWhileTheTitleHasText) {
  auto playlist = Playlist::initFromDictionary(
      ns::Value{{"id", "p-1"}, {"title", "Road trip"}, {"description", "Summer"}, {"videocount", 0}});
  present(playlist);
  const auto title = editor->titleField();
  EXPECT_EQ(title->text(), "Road trip");
  EXPECT_EQ(editor->descriptionField()->text(), "Summer");
  EXPECT_EQ(title->superview(), editor->view());
  EXPECT_EQ(editor->descriptionField()->superview(), nullptr);
  EXPECT_EQ(title->frame(), ui::Rect(10, 26, 300, 40));
  EXPECT_EQ(title->placeholder(), "Playlist Title");
  EXPECT_TRUE(title->isFirstResponder());
  EXPECT_FALSE(commit->isEnabled());

  ASSERT_TRUE(title->typeText("!"));
  EXPECT_TRUE(commit->isEnabled());
  while (!title->text().empty()) ASSERT_TRUE(title->deleteBackward());
  EXPECT_FALSE(commit->isEnabled());
  ASSERT_TRUE(title->typeText("N"));
  EXPECT_TRUE(commit->isEnabled());
}

// A null playlist leaves both fields empty and commit disabled.
TEST_F(PlaylistTitleScreenTest, WithoutAPlaylistTheFieldsAreEmpty) {
  present(nullptr);
  EXPECT_EQ(editor->titleField()->text(), "");
  EXPECT_EQ(editor->descriptionField()->text(), "");
  EXPECT_FALSE(commit->isEnabled());
  EXPECT_EQ(editor->view()->backgroundColor(), ui::Color::blackColor());
}

}  // namespace
