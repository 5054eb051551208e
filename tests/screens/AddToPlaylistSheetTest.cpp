// The add-to-playlist sheet on its own, with a bare host: the sheet and the toast show in the
// host's view, the host is the sheet's delegate, "New Playlist" goes to the host's prompt, and a
// sheet without a host shows nothing. (What the sheet lists and adds is PlaylistSheetTest's.)

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/model/Video.h"
#include "Classes/playliststore/ZMPlaylistManager.h"
#include "Classes/screens/AddToPlaylistSheet.h"
#include "Classes/shell/ShellTags.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Window.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The host double owns the sheet and the view the sheet should show in. It counts requests for a
// new-playlist prompt and passes each button press straight back to the sheet.
struct SheetHost : zarn::AddToPlaylistSheetHost {
  std::shared_ptr<ui::View> view = ui::View::create(ui::Rect(0, 0, 320, 416));
  zarn::AddToPlaylistSheet sheet;
  int prompts = 0;

  std::shared_ptr<ui::View> playlistSheetView() override { return view; }
  void showNewPlaylistPrompt() override { ++prompts; }
  void actionSheetClickedButtonAtIndex(ui::ActionSheet& shown, int index) override {
    sheet.clickedButtonAtIndex(shown, index);
  }
};

class AddToPlaylistSheetTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<SheetHost> host = std::make_shared<SheetHost>();
  // Members initialise in declaration order, so the host and its view already exist when the view
  // is put on screen here.
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen(host->view);

  // Writes a playlists file holding one empty playlist titled "A" and reloads the manager from it,
  // so the sheet lists a known entry. The sheet then gets its host and a video to add.
  AddToPlaylistSheetTest() {
    const ns::Value playlist{{"id", "p-a"}, {"title", "A"}, {"videocount", 0}, {"videos", ns::Value::array()}};
    ns::Value list = ns::Value::array();
    list.push_back(playlist);
    const ns::Value file{{"local_playlists", list}};
    EXPECT_TRUE(ns::writeFileAtomically(ZMPlaylistManager::playlistsFilePath(), *ns::propertyListXML(file)));
    ZMPlaylistManager::defaultManager().reload();
    host->sheet.setHost(host);
    auto video = std::make_shared<Video>();
    video->setIsrc("USRV00001");
    host->sheet.setVideo(video);
  }
  // Shows the sheet and returns the most recently shown visible action sheet. It returns null if
  // none appeared, so a test can assert instead of dereferencing nothing.
  std::shared_ptr<ui::ActionSheet> open() {
    host->sheet.show();
    const auto sheets = ui::ActionSheet::visibleActionSheets();
    return sheets.empty() ? nullptr : sheets.back();
  }
};

TEST_F(AddToPlaylistSheetTest, TheSheetAndTheToastShowInTheHostsViewAndTheHostHandsBackTheChoice) {
  const auto sheet = open();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->shownInView(), host->view);
  EXPECT_EQ(sheet->delegate().lock(), host);

  // Index 1 is the playlist row, not the prompt. Adding to it puts the toast frontmost in the
  // host's view and never reaches the host's prompt.
  ASSERT_TRUE(sheet->pressButtonAtIndex(1));
  const auto toast = host->view->viewWithTag(zarn::kAddToPlaylistToastTag);
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(host->view->subviews().back(), toast);
  EXPECT_EQ(host->prompts, 0);

  // The press above dismissed the first sheet, so the sheet is reopened. Index 0, "New Playlist",
  // goes to the host's prompt.
  ASSERT_TRUE(open()->pressButtonAtIndex(0));
  EXPECT_EQ(host->prompts, 1);
}

TEST_F(AddToPlaylistSheetTest, WithoutAHostNoSheetShows) {
  // This sheet never gets a host or a video, and no action sheet at all may become visible.
  zarn::AddToPlaylistSheet orphan;
  orphan.show();
  EXPECT_TRUE(ui::ActionSheet::visibleActionSheets().empty());
}

}  // namespace
