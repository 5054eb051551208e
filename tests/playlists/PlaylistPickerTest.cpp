/*
 * Tests the playlist picker helper against the real playlist file and the shared manager. Most
 * tests seed the signed-out list, reload the manager and open the picker or a watch-later add on a
 * screen shown in a window. They then press sheet or prompt buttons and check what reached the
 * file, how many resume notifications were posted, and which toast, callout or loading views are
 * left. Fades are driven by the environment's clock, so each `fastForwardBy` step sets exactly
 * which part of a fade is checked.
 */
#include <gtest/gtest.h>

#include "Classes/model/Video.h"
#include "Classes/playliststore/ZMPlaylistManagerUIHelper.h"
#include "Classes/shell/AlertPrompt.h"
#include "Classes/shell/ShellNotifications.h"
#include "Classes/shell/ShellTags.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ImageView.h"
#include "tests/playlists/PlaylistTestSupport.h"
#include "tests/support/OnScreen.h"
#include "tests/support/TestEnvironment.h"

namespace zarn::test {
namespace {

// The ISRCs of the videos of each playlist of the signed-out list, by title.
std::map<std::string, std::vector<std::string>> storedVideos() {
  // Returns an empty map when the file is not an object or has no signed-out list.
  std::map<std::string, std::vector<std::string>> found;
  const ns::Value file = playlistFile();
  if (!file.is_object() || !file.contains("local_playlists")) return found;
  for (const auto& entry : file["local_playlists"]) {
    // `operator[]` creates the entry before any video is read, so a playlist without videos still
    // appears with an empty vector, as in {"Alpha", {}}; playlists sharing a title merge into one
    // vector.
    auto& isrcs = found[entry.value("title", "")];
    if (entry.contains("videos"))
      for (const auto& v : entry["videos"]) isrcs.push_back(v.value("isrc", ""));
  }
  return found;
}

// Looks only at direct subviews, so this counts how many bubbles sit on the screen itself rather
// than finding the first anywhere below it.
std::vector<std::shared_ptr<ui::View>> subviewsTagged(const ui::View& view, int tag) {
  std::vector<std::shared_ptr<ui::View>> found;
  for (const auto& subview : view.subviews())
    if (subview->tag() == tag) found.push_back(subview);
  return found;
}

// Filled by `into`; each completion call overwrites it, so after several calls it holds only the
// latest.
struct Completed {
  bool called = false;
  bool success = false;
  std::shared_ptr<ZMPlaylist> playlist;
};

class PlaylistPickerTest : public EnvironmentTest {
protected:
  // The helper is shared, so every test drives the same instance; the fixture never resets it.
  ZMPlaylistManagerUIHelper& helper = ZMPlaylistManagerUIHelper::sharedHelper();
  // A 320×460 screen, the size the centred toast, panel and callout positions below are computed
  // from.
  std::shared_ptr<ui::View> screen = ui::View::create(ui::Rect(0, 20, 320, 460));
  // The screen the picker is opened from is on show: what it asks comes up with it.
  std::shared_ptr<ui::Window> window = zarn::test::showOnScreen(screen);
  int resumes = 0;
  // Counts resume notifications from the fixture's construction, so each `resumes` check covers
  // everything posted during the test; the token is kept as a member for the fixture's lifetime.
  ns::ObserverToken resumeObserver = ns::NotificationCenter::defaultCenter().addObserver(
      kMovieShouldResumeNotification, [this](const ns::Notification&) { ++resumes; });

  // Writes the signed-out list and then reloads, so the manager's loaded playlists match the file
  // before the picker is opened.
  void seed(ns::Value list) {
    writePlaylistFile({{"local_playlists", std::move(list)}});
    ZMPlaylistManager::defaultManager().reload();
  }
  // The most recently shown sheet, or null when none is visible.
  static std::shared_ptr<ui::ActionSheet> shownSheet() {
    auto sheets = ui::ActionSheet::visibleActionSheets();
    return sheets.empty() ? nullptr : sheets.back();
  }
  // Null both when no alert is visible and when the top alert is not an `AlertPrompt`.
  static std::shared_ptr<AlertPrompt> shownPrompt() {
    auto alerts = ui::AlertView::visibleAlerts();
    return alerts.empty() ? nullptr : std::dynamic_pointer_cast<AlertPrompt>(alerts.back());
  }
  std::shared_ptr<ui::Label> toast() const {
    return std::dynamic_pointer_cast<ui::Label>(screen->viewWithTag(kAddToPlaylistToastTag));
  }
  // Captures `completed` by reference, so the caller's `Completed` must outlive any call of the
  // returned completion.
  ZMPlaylistManager::Completion into(Completed& completed) {
    return [&completed](bool success, const std::optional<zarn::Error>&, std::shared_ptr<ZMPlaylist> playlist) {
      completed = {true, success, std::move(playlist)};
    };
  }
};

TEST_F(PlaylistPickerTest, TheSheetListsTheLoadedPlaylistsAfterTheNewPlaylistEntry) {
  // Seeded as beta, Alpha; the sheet must list them as Alpha, beta, showing that the listed order
  // does not follow the file.
  seed({record("b", "beta"), record("a", "Alpha")});
  helper.showPlaylistPickerForVideo(video("V1"), screen);

  auto sheet = shownSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->tag(), kAddToPlaylistSheetTag);
  EXPECT_EQ(sheet->title(), "Add Video To");
  EXPECT_EQ(sheet->actionSheetStyle(), ui::ActionSheetStyle::BlackOpaque);
  EXPECT_EQ(sheet->shownInView(), screen);
  std::vector<std::string> titles;
  for (int i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
  // "New Playlist" comes first and "Cancel" last, so with two playlists the cancel index is 3.
  EXPECT_EQ(titles, (std::vector<std::string>{"New Playlist", "Alpha", "beta", "Cancel"}));
  EXPECT_EQ(sheet->cancelButtonIndex(), 3);

  auto first = sheet->buttonAtIndex(0);
  std::shared_ptr<ui::ImageView> icon;
  for (const auto& subview : first->subviews())
    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(subview)) icon = image;
  ASSERT_TRUE(icon && icon->image());
  EXPECT_EQ(icon->image()->name(), "playlist_selector_new.png");
  // The 16×16 icon is vertically centred in the button: for a button 44 high, y = 44 / 2 − 8 = 14.
  EXPECT_EQ(icon->frame(), ui::Rect(22, first->bounds().height() / 2 - 8, 16, 16));

  // Cancelling posts exactly one resume and leaves the stored playlists unchanged.
  ASSERT_TRUE(sheet->pressButtonAtIndex(sheet->cancelButtonIndex()));
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(storedVideos(), (std::map<std::string, std::vector<std::string>>{{"Alpha", {}}, {"beta", {}}}));
}

TEST_F(PlaylistPickerTest, AChoiceAddsTheVideoToACopyAndTheToastLeavesOnTheClock) {
  seed({record("a", "Alpha", {"OLD"}), record("b", "beta")});
  // Taken before the choice so the test can show that the add does not change this already-loaded
  // object.
  const auto loadedAlpha = ZMPlaylistManager::defaultManager().mPlaylists().front();
  helper.showPlaylistPickerForVideo(video("V1"), screen);
  ASSERT_TRUE(shownSheet()->pressButtonWithTitle("Alpha"));

  // The new video is appended after the existing one.
  EXPECT_EQ(storedVideos()["Alpha"], (std::vector<std::string>{"OLD", "V1"}));
  // The record other screens hold is untouched; the reload brought a new one.
  EXPECT_EQ(loadedAlpha->videos()->size(), 1u);
  EXPECT_EQ(ZMPlaylistManager::defaultManager().mPlaylists().front()->videos()->size(), 2u);
  // Once from the toast, once from the completion.
  EXPECT_EQ(resumes, 2);

  auto label = toast();
  ASSERT_TRUE(label);
  // The trailing spaces are part of the expected text, next to the icon subview placed at x 197.
  EXPECT_EQ(label->text(), "Added to Playlist   ");
  // Centred on the 320×460 screen: x = (320 − 250) / 2 = 35, y = (460 − 44) / 2 = 208.
  EXPECT_EQ(label->frame(), ui::Rect(35, 208, 250, 44));
  EXPECT_EQ(label->layer().cornerRadius, 6);
  ASSERT_EQ(label->subviews().size(), 1u);
  EXPECT_EQ(label->subviews()[0]->frame(), ui::Rect(197, 14, 16, 16));
  // The toast is the screen's last subview, so it sits above everything else.
  EXPECT_EQ(screen->subviews().back(), label);

  // At 999 ms the toast is still fully shown; at 1000 ms it is transparent but still attached.
  env.fastForwardBy(999ms);
  EXPECT_EQ(label->alpha(), 1);
  env.fastForwardBy(1ms);
  EXPECT_EQ(label->alpha(), 0);
  EXPECT_TRUE(label->superview());
  // One more second later the toast has been removed from the screen.
  env.fastForwardBy(1s);
  EXPECT_FALSE(toast());
}

TEST_F(PlaylistPickerTest, AChoiceAfterTheListChangedAddsToThePlaylistShown) {
  seed({record("a", "Alpha", {"OLD"}), record("b", "beta")});
  auto& store = ZMPlaylistManager::defaultManager();
  helper.showPlaylistPickerForVideo(video("V1"), screen);
  // While the sheet is up a playlist that sorts first arrives (a synchronisation, another screen),
  // and Alpha gains a video.
  ASSERT_TRUE(store.savePlaylistLocally(ZMPlaylist::initFromDictionary(record("first", "Aardvark"))));
  // Even after Aardvark is saved, index 0 is still Alpha; the test asserts this before adding V0
  // through that entry.
  const auto alpha = store.mPlaylists().at(0);
  ASSERT_EQ(alpha->title(), "Alpha");
  store.addVideo(video("V0"), alpha, nullptr, nullptr);

  // The press is checked by its result: Alpha must end with OLD, V0, V1, so the add builds on the
  // stored videos including V0, and Aardvark and beta get nothing.
  ASSERT_TRUE(shownSheet()->pressButtonWithTitle("Alpha"));
  EXPECT_EQ(storedVideos(), (std::map<std::string, std::vector<std::string>>{
                                {"Aardvark", {}}, {"Alpha", {"OLD", "V0", "V1"}}, {"beta", {}}}));
}

TEST_F(PlaylistPickerTest, AChoiceWithoutAVideoDoesNothing) {
  seed(ns::Value::array({record("a", "Alpha")}));
  // With no video, choosing a playlist changes nothing, shows no toast and posts no resume.
  helper.showPlaylistPickerForVideo(nullptr, screen);
  ASSERT_TRUE(shownSheet()->pressButtonWithTitle("Alpha"));
  EXPECT_EQ(storedVideos()["Alpha"], std::vector<std::string>{});
  EXPECT_FALSE(toast());
  EXPECT_EQ(resumes, 0);
}

// With no playlists the picker goes straight to the title prompt.
struct PromptCase {
  // Becomes the instantiated test's name suffix.
  const char* name;
  std::string entered;
  // Whether OK (true) or Cancel (false) is pressed after typing `entered`.
  bool ok;
  std::map<std::string, std::vector<std::string>> stored;
  // Expected number of resume notifications; 2 when a playlist is created, as with a sheet choice.
  int resumes;
  bool toast;
};

class PromptAnswerTest : public PlaylistPickerTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptAnswerTest, TheAnswerDecidesWhatIsCreated) {
  const auto& c = GetParam();
  // Nothing is seeded, so the list is empty and the picker shows the title prompt instead of the
  // sheet.
  helper.showPlaylistPickerForVideo(video("V1"), screen);
  EXPECT_FALSE(shownSheet());
  auto prompt = shownPrompt();
  ASSERT_TRUE(prompt);
  EXPECT_EQ(prompt->title(), "New Playlist");
  EXPECT_EQ(prompt->message(), "\n\n");
  EXPECT_EQ(prompt->textField()->placeholder(), "Title");
  prompt->textField()->setText(c.entered);
  ASSERT_TRUE(prompt->pressButtonWithTitle(c.ok ? "OK" : "Cancel"));

  // The whole stored map is compared, so any extra playlist fails the case.
  EXPECT_EQ(storedVideos(), c.stored);
  EXPECT_EQ(resumes, c.resumes);
  EXPECT_EQ(static_cast<bool>(toast()), c.toast);
  // The loading panel came and went with the save.
  EXPECT_FALSE(screen->viewWithTag(kPlaylistLoadingPanelTag));
  // Both the loading panel and the network activity indicator must be gone once the answer is
  // handled.
  EXPECT_FALSE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
}

// Cancelled: nothing stored, one resume. EmptyTitle: OK with "" creates nothing and posts no
// resume. Created: the title is stored exactly as typed, "&" included, holding V1, with two
// resumes and a toast.
INSTANTIATE_TEST_SUITE_P(Answers, PromptAnswerTest,
                         ::testing::Values(PromptCase{"Cancelled", "Mine", false, {}, 1, false},
                                           PromptCase{"EmptyTitle", "", true, {}, 0, false},
                                           PromptCase{
                                               "Created", "Road & Trip", true, {{"Road & Trip", {"V1"}}}, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaylistPickerTest, TheNewPlaylistEntryOpensThePrompt) {
  seed(ns::Value::array({record("a", "Alpha")}));
  helper.showPlaylistPickerForVideo(video("V1"), screen);
  // Index 0 is the "New Playlist" entry, which opens the same title prompt.
  ASSERT_TRUE(shownSheet()->pressButtonAtIndex(0));
  auto prompt = shownPrompt();
  ASSERT_TRUE(prompt);
  prompt->textField()->setText("Second");
  ASSERT_TRUE(prompt->pressButtonWithTitle("OK"));
  // The new playlist is added next to the existing one, and only the new one holds the video.
  EXPECT_EQ(storedVideos(), (std::map<std::string, std::vector<std::string>>{{"Alpha", {}}, {"Second", {"V1"}}}));
}

TEST_F(PlaylistPickerTest, AFailedSaveShowsNoToastButStillResumes) {
  // The file is blocked so that the save in the prompt fails; the reload makes the manager start
  // from that state.
  blockPlaylistFile();
  ZMPlaylistManager::defaultManager().reload();

  helper.showPlaylistPickerForVideo(video("V1"), screen);
  shownPrompt()->textField()->setText("Mine");
  ASSERT_TRUE(shownPrompt()->pressButtonWithTitle("OK"));

  EXPECT_FALSE(toast());
  // One resume is still posted, compared with two after a successful create.
  EXPECT_EQ(resumes, 1);
  EXPECT_FALSE(screen->viewWithTag(kPlaylistLoadingPanelTag));
}

TEST_F(PlaylistPickerTest, TheLoadingPanelIsCentredAndShownOnceAtATime) {
  helper.showLoadingIndicator("Creating...", screen);
  auto overlay = helper.loadingIndicator();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->superview(), screen);
  // The overlay covers the whole screen at its own origin: 320×460 at (0, 0).
  EXPECT_EQ(overlay->frame(), ui::Rect(0, 0, 320, 460));
  EXPECT_TRUE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
  auto panel = overlay->viewWithTag(kPlaylistLoadingPanelTag);
  ASSERT_TRUE(panel);
  // The panel is centred: (320 − 150) / 2 = 85 and (460 − 80) / 2 = 190.
  EXPECT_EQ(panel->frame(), ui::Rect(85, 190, 150, 80));
  EXPECT_EQ(panel->backgroundColor(), ui::Color::rgb(0, 0, 0, 0.85));
  std::shared_ptr<ui::Label> label;
  std::shared_ptr<ui::ActivityIndicatorView> spinner;
  for (const auto& subview : panel->subviews()) {
    if (auto l = std::dynamic_pointer_cast<ui::Label>(subview)) label = l;
    if (auto s = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(subview)) spinner = s;
  }
  ASSERT_TRUE(label && spinner);
  EXPECT_EQ(label->text(), "Creating...");
  EXPECT_EQ(label->frame(), ui::Rect(0, 54, 150, 20));
  // The spinner is horizontally centred in the 150-wide panel (x 75), above the label at y 54.
  EXPECT_EQ(spinner->center(), (ui::Point{75, 32}));
  EXPECT_TRUE(spinner->isAnimating());

  // A second show reuses the same overlay without adding a view, while one is already up.
  helper.showLoadingIndicator("Again", screen);
  EXPECT_EQ(helper.loadingIndicator(), overlay);
  EXPECT_EQ(screen->subviews().size(), 1u);

  // Stopping removes the overlay and hides the network activity indicator again.
  helper.stopLoadingIndicator();
  EXPECT_FALSE(overlay->superview());
  EXPECT_FALSE(ui::Application::sharedApplication().isNetworkActivityIndicatorVisible());
}

TEST_F(PlaylistPickerTest, ASecondCalloutReplacesTheFirstAndTheLastLeavesOnTheClock) {
  helper.showCallout("First", screen);
  // Two seconds in, the first callout is still up when the second is requested.
  env.fastForwardBy(2s);
  helper.showCallout("A second, longer callout text", screen);
  auto bubbles = subviewsTagged(*screen, kPlaylistCalloutTag);
  // Only one bubble is a direct subview, so the second callout replaced the first rather than
  // stacking on it.
  ASSERT_EQ(bubbles.size(), 1u);
  auto bubble = bubbles[0];
  EXPECT_EQ(bubble->backgroundColor(), ui::Color::rgb(1, 0, 49.0 / 255, 1));
  EXPECT_EQ(bubble->layer().cornerRadius, 10);
  // Centred on the 320×460 screen: (160, 230).
  EXPECT_EQ(bubble->center(), (ui::Point{160, 230}));
  ASSERT_EQ(bubble->subviews().size(), 1u);
  const auto label = std::dynamic_pointer_cast<ui::Label>(bubble->subviews()[0]);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), "A second, longer callout text");
  EXPECT_EQ(label->frame().origin, (ui::Point{10, 10}));
  // The bubble fits the label with a 10-point margin on every side, so it is 20 wider and 20
  // taller than the label.
  EXPECT_EQ(bubble->bounds().size, (ui::Size{label->frame().width() + 20, label->frame().height() + 20}));
  EXPECT_LE(label->frame().width(), 240);

  // The first bubble's fade ends while the second is shown: it must not take the second away.
  env.fastForwardBy(2s);
  // At 4 s, two seconds after the second callout appeared, it is still on the screen.
  EXPECT_EQ(bubble->superview(), screen);
  env.fastForwardBy(2s);
  // At 6 s, four seconds after it appeared, the second callout has gone.
  EXPECT_FALSE(screen->viewWithTag(kPlaylistCalloutTag));
}

TEST_F(PlaylistPickerTest, WatchLaterAddsOnceForTheVideoOnAir) {
  Completed first, second, third, quiet;
  // The first add creates the watch-later playlist and succeeds, with a callout because the flag
  // is true.
  helper.addVideoToZTVWatchLaterPlaylist(video("V1"), true, screen, into(first));
  ASSERT_TRUE(first.called && first.success);
  auto bubble = std::dynamic_pointer_cast<ui::Label>(screen->viewWithTag(kPlaylistCalloutTag)->subviews()[0]);
  EXPECT_EQ(bubble->text(),
            "Video added to your Watch Later Playlist. Visit the Playlist section to access your playlist.");

  helper.addVideoToZTVWatchLaterPlaylist(video("V1"), true, screen, into(second));
  EXPECT_TRUE(second.called && second.success);
  // Adding the same video again still reports success, but with no playlist, and the file keeps a
  // single V1.
  EXPECT_FALSE(second.playlist);
  bubble = std::dynamic_pointer_cast<ui::Label>(screen->viewWithTag(kPlaylistCalloutTag)->subviews()[0]);
  EXPECT_EQ(bubble->text(), "This song already exists in your Watch Later Playlist.");
  EXPECT_EQ(storedVideos()["ZARN TV Watch Later"], std::vector<std::string>{"V1"});

  // Four seconds on, the earlier callout has left; with the flag false, the next add shows none
  // even though it succeeds.
  env.fastForwardBy(4s);
  helper.addVideoToZTVWatchLaterPlaylist(video("V1"), false, screen, into(quiet));
  EXPECT_TRUE(quiet.called && quiet.success);
  EXPECT_FALSE(screen->viewWithTag(kPlaylistCalloutTag));

  // Another video goes to the end of a copy; only the last video is compared.
  const auto loaded = ZMPlaylistManager::defaultManager().mPlaylists().front();
  helper.addVideoToZTVWatchLaterPlaylist(video("V2"), false, screen, into(third));
  // `third` is reused, so it records only this last add; V1 is appended again after V2 because
  // only the last video is compared.
  helper.addVideoToZTVWatchLaterPlaylist(video("V1"), false, screen, into(third));
  EXPECT_TRUE(third.success);
  EXPECT_EQ(storedVideos()["ZARN TV Watch Later"], (std::vector<std::string>{"V1", "V2", "V1"}));
  // The playlist captured before these adds still has one video, while the manager's current copy
  // has three.
  EXPECT_EQ(loaded->videos()->size(), 1u);
  EXPECT_EQ(ZMPlaylistManager::defaultManager().mPlaylists().front()->videoCount(), 3);
  // Every add went into one playlist, and none of them posted a resume.
  EXPECT_EQ(storedVideos().size(), 1u);
  EXPECT_EQ(resumes, 0);
}

TEST_F(PlaylistPickerTest, WatchLaterFailuresReportNoWithoutACallout) {
  Completed missing, failed;
  // A null video reports failure through the completion.
  helper.addVideoToZTVWatchLaterPlaylist(nullptr, true, screen, into(missing));
  EXPECT_TRUE(missing.called);
  EXPECT_FALSE(missing.success);

  blockPlaylistFile();
  // A blocked file makes the add fail, and no callout is shown even though the flag asks for one.
  helper.addVideoToZTVWatchLaterPlaylist(video("V1"), true, screen, into(failed));
  EXPECT_TRUE(failed.called);
  EXPECT_FALSE(failed.success);
  EXPECT_FALSE(screen->viewWithTag(kPlaylistCalloutTag));
}

}  // namespace
}  // namespace zarn::test
