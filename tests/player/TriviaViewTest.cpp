/*
 * Checks zarn's factoid reading and TriviaView, the panel shown while a video loads or between
 * playlist items. parseFactoids turns text into one factoid per non-blank line. bundleFactoids
 * reads Factoids.csv from the resources folder, reading again while the file is missing and
 * keeping the first list it reads. TriviaView has two faces: a now-loading face for a single
 * video, where start fades in a randomly chosen factoid, and a playlist face giving the item's
 * position and owner. It also drives the loading indicator and passes back-button touches to its
 * delegate.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Classes/model/Playlist.h"
#include "Classes/model/Video.h"
#include "Classes/player/Factoids.h"
#include "Classes/player/TriviaView.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Random.h"
#include "platform/ui/Control.h"
#include "tests/support/ScopedEnvironmentVariable.h"
#include "tests/support/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::shared_ptr<Video> numberedVideo(int number) {
  return Video::initFromDictionary({{"isrc", "USV1113" + std::to_string(10000 + number)},
                                    {"title", "Song " + std::to_string(number)},
                                    {"main_artist_name", "Band " + std::to_string(number)}});
}

// Videos are added in order 0 to n−1, each titled "Song i" by "Band i".
std::shared_ptr<Playlist> makePlaylist(int videos, const std::string& username, const std::string& description) {
  auto playlist = Playlist::playlistWithTitle("Road Trip", description);
  playlist->setUsername(username);
  for (int i = 0; i < videos; ++i) playlist->addVideo(numberedVideo(i));
  return playlist;
}

class RecordingDelegate : public TriviaViewDelegate {
public:
  int dismissals = 0;
  void dismissModal() override { ++dismissals; }
};

class TriviaViewTest : public zarn::test::EnvironmentTest {
protected:
  std::shared_ptr<TriviaView> view = TriviaView::loadFromInterfaceFile();

  // These are the views shown while a single video loads; the playlist face uses the other two
  // groups.
  std::vector<std::shared_ptr<ui::View>> nowLoadingGroup() const {
    return {view->videoThumbnail(), view->comingUpNext(),    view->videoTitle(),
            view->artistName(),     view->didYouKnowLabel(), view->factoidLabel()};
  }
  std::vector<std::shared_ptr<ui::View>> itemViews() const {
    return {view->videoThumbnail2(), view->videoIndexLabel(), view->videoTitle2(), view->artistName2()};
  }
  std::vector<std::shared_ptr<ui::View>> playlistHeading() const {
    return {view->triviaPlaylist(), view->playlistTitle(), view->playlistUsername()};
  }
  static void expectHidden(const std::vector<std::shared_ptr<ui::View>>& views, bool hidden) {
    // typeName() in the failure message tells which view failed.
    for (const auto& v : views) EXPECT_EQ(v->isHidden(), hidden) << v->typeName();
  }
};

// A private resources folder: the bundle's texts and image sizes, and the factoid file a case writes.
class FactoidFileTest : public zarn::test::EnvironmentTest {
protected:
  // Members initialise in declaration order, so bundled is taken before folder sets ZARN_RESOURCES
  // to the private folder.
  fs::path bundled = ns::resourcesDirectory();
  fs::path resources = env.home() / "resources";
  zarn::test::ScopedEnvironmentVariable folder{"ZARN_RESOURCES", resources.string()};

  FactoidFileTest() {
    fs::create_directories(resources);
    // Only the strings and image sizes are copied; Factoids.csv is absent until a case writes it.
    for (const char* file : {"Localizable.strings", "images.json"}) fs::copy_file(bundled / file, resources / file);
  }
  // Binary mode writes the bytes as given, with no newline translation.
  void writeFactoids(const std::string& text) { std::ofstream(resources / "Factoids.csv", std::ios::binary) << text; }
};

TEST(FactoidsTest, EachLineIsOneFactoidAsWritten) {
  struct Case {
    std::string text;
    std::vector<std::string> factoids;
  };
  // Leading blanks are trimmed but trailing ones are kept. Empty and whitespace-only lines are
  // dropped. Commas, quotes and semicolons are not separators, so a line is never split.
  const std::vector<Case> cases = {
      {"One, two, three\nFour\n", {"One, two, three", "Four"}},
      {"  \tIndented, with a comma  \nlast line without a feed",
       {"Indented, with a comma  ", "last line without a feed"}},
      {"\n\nFirst\n\n   \n\t\nSecond\n\n", {"First", "Second"}},
      {"Quotes \"stay\", as do ; and , \n", {"Quotes \"stay\", as do ; and , "}},
      {"", {}},
      {" \n\t\n", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(zarn::parseFactoids(c.text), c.factoids) << c.text;
}

TEST_F(FactoidFileTest, AMissingFileIsReadAgainLaterAndAReadFileIsKept) {
  // With no file yet the result is nullptr, and the next call reads again now that the file
  // exists.
  EXPECT_EQ(zarn::bundleFactoids(), nullptr);
  writeFactoids("Alpha\nBeta, gamma\n");
  auto first = zarn::bundleFactoids();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, (zarn::FactoidList{"Alpha", "Beta, gamma"}));
  writeFactoids("Changed\n");
  // The rewritten file is not read: the same list pointer comes back.
  EXPECT_EQ(zarn::bundleFactoids(), first);
}

TEST_F(FactoidFileTest, TextThatIsNotUtf8IsNotRead) {
  // The lone high byte makes the text invalid UTF-8, and the whole file is treated as missing.
  writeFactoids("Caf\xe9\n");
  EXPECT_EQ(zarn::bundleFactoids(), nullptr);
}

TEST_F(FactoidFileTest, WithoutFactoidsStartShowsNone) {
  // The file has only blank lines, so the list read is empty but not null.
  writeFactoids("\n \n");
  auto view = TriviaView::loadFromInterfaceFile();
  view->factoidLabel()->setText("earlier");
  view->start();
  env.fastForwardBy(2s);
  // With nothing to show, the label stays faded out and keeps its earlier text.
  EXPECT_EQ(view->factoidLabel()->alpha(), 0);
  EXPECT_EQ(view->factoidLabel()->text(), "earlier");
  ASSERT_NE(view->factoids(), nullptr);
  EXPECT_TRUE(view->factoids()->empty());
}

TEST_F(FactoidFileTest, StartFadesOutThenInOneRandomlyChosenFactoid) {
  writeFactoids("First\nSecond\nThird\n");
  ns::setRandomSourceForTesting([] { return 8u; });  // 8 % 3 = 2: the third
  auto view_ = TriviaView::loadFromInterfaceFile();
  const auto label = view_->factoidLabel();
  label->setAlpha(0.5);
  view_->start();
  // Nothing happens before 50 ms. By 60 ms the label is transparent and cleared, and 400 ms later
  // it holds the chosen factoid at full alpha.
  env.fastForwardBy(40ms);
  EXPECT_EQ(label->alpha(), 0.5) << "not before 0.05 s";
  env.fastForwardBy(20ms);
  EXPECT_EQ(label->alpha(), 0) << "fading out";
  EXPECT_EQ(label->text(), "");
  env.fastForwardBy(400ms);
  // rfind at 0 checks only a prefix, so text after the factoid is allowed.
  EXPECT_EQ(label->text().rfind("Third", 0), 0u) << label->text();
  EXPECT_EQ(label->alpha(), 1.0);
  view_->stop();
  // stop leaves the shown factoid in place.
  EXPECT_EQ(label->text().rfind("Third", 0), 0u);
}

TEST_F(TriviaViewTest, NowLoadingShowsTheVideoAndHidesThePlaylistFace) {
  view->setHidden(true);
  // showNowLoading also unhides the view itself.
  view->showNowLoading(numberedVideo(3));
  EXPECT_FALSE(view->isHidden());
  expectHidden(nowLoadingGroup(), false);
  expectHidden(playlistHeading(), true);
  expectHidden(itemViews(), true);
  EXPECT_FALSE(view->backButton()->isHidden());
  EXPECT_EQ(view->videoTitle()->text(), "Song 3");
  EXPECT_EQ(view->artistName()->text(), "Band 3");
  EXPECT_TRUE(view->activityIndicator()->isAnimating());
  EXPECT_EQ(view->loadingLabel()->text(), "Loading...");
  view->layoutIfNeeded();
  EXPECT_EQ(view->comingUpNext()->text(), "Now Loading");
  EXPECT_EQ(view->didYouKnowLabel()->text(), "Did you know?");
}

TEST_F(TriviaViewTest, PlaylistFacesShowPositionAndOwner) {
  struct Case {
    std::string username;
    std::string description;
    bool shuffled;
    std::string nextOwner;
    std::string notAvailableOwner;
  };
  // The owner line reads "by <username>" whenever there is a username. Without one, the next-video
  // face shows the description, or "Custom Playlist" when that is empty, while the not-available
  // face always shows "Custom Playlist".
  const std::vector<Case> cases = {
      {"dj_ana", "Road songs", false, "by dj_ana", "by dj_ana"},
      {"dj_ana", "Road songs", true, "by dj_ana", "by dj_ana"},
      {"", "Road songs", false, "Road songs", "Custom Playlist"},
      {"", "", true, "Custom Playlist", "Custom Playlist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.username + "/" + c.description);
    auto playlist = makePlaylist(12, c.username, c.description);
    // Shuffling changes which video sits at position 0, so the expected item comes from
    // getVideoAtPosition rather than from the order of creation.
    if (c.shuffled) playlist->createShuffledVideoOrder();
    auto face = TriviaView::loadFromInterfaceFile();
    face->setCurrentPlaylist(playlist);

    face->showPlaylistNextVideo(0);
    const auto item = playlist->getVideoAtPosition(0);
    EXPECT_EQ(face->currentVideo(), item);
    // The index label counts from 1, so position 0 reads "1 of 12 Videos".
    EXPECT_EQ(face->videoIndexLabel()->text(), "1 of 12 Videos");
    EXPECT_EQ(face->playlistTitle()->text(), "Road Trip");
    EXPECT_EQ(face->playlistUsername()->text(), c.nextOwner);
    EXPECT_EQ(face->videoTitle2()->text(), *item->title());
    EXPECT_EQ(face->artistName2()->text(), *item->artist());
    EXPECT_TRUE(face->videoTitle()->isHidden());
    EXPECT_FALSE(face->videoTitle2()->isHidden());

    // The not-available face keeps the playlist heading but hides the item's title and index.
    face->showPlaylistVideoIndexNotAvailable(1);
    EXPECT_EQ(face->playlistUsername()->text(), c.notAvailableOwner);
    EXPECT_FALSE(face->playlistTitle()->isHidden());
    EXPECT_TRUE(face->videoTitle2()->isHidden());
    EXPECT_TRUE(face->videoIndexLabel()->isHidden());
  }
}

TEST_F(TriviaViewTest, TheItemAlreadyShownOrAPositionWithoutAVideoChangesNothing) {
  auto playlist = makePlaylist(3, "dj_ana", "");
  view->setCurrentPlaylist(playlist);
  view->showPlaylistNextVideo(2);
  view->stopLoadingIndicator();
  // Showing the item already shown does not restart the indicator stopped just before.
  view->showPlaylistNextVideo(2);
  EXPECT_TRUE(view->activityIndicator()->isHidden()) << "the same item shown twice leaves the indicator";
  // Position 3 is past the end of a 3-video list and −1 is before its start. Each logs the failure
  // with the position and leaves item 2 shown.
  for (const std::int64_t position : {3, -1}) {
    view->showPlaylistNextVideo(position);
    EXPECT_EQ(view->currentVideo(), playlist->getVideoAtPosition(2));
    EXPECT_EQ(view->videoIndexLabel()->text(), "3 of 3 Videos");
    EXPECT_TRUE(env.logs().contains("***TriviaView: Failed to show playlist next video. No video found for index " +
                                    std::to_string(position) + "!"));
  }
  EXPECT_TRUE(view->activityIndicator()->isHidden());
}

TEST_F(TriviaViewTest, LoadingIndicatorTexts) {
  view->showBufferingIndicator();
  EXPECT_EQ(view->loadingLabel()->text(), "Buffering...");
  EXPECT_TRUE(view->activityIndicator()->isAnimating());
  view->stopLoadingIndicator();
  EXPECT_TRUE(view->activityIndicator()->isHidden());
  EXPECT_FALSE(view->activityIndicator()->isAnimating());
  EXPECT_TRUE(view->loadingLabel()->isHidden());
  // Stopping also resets the label text to "Loading..." for the next time it shows.
  EXPECT_EQ(view->loadingLabel()->text(), "Loading...");
}

TEST_F(TriviaViewTest, TheBackButtonClosesThePlayerWhenTouchedDown) {
  auto delegate = std::make_shared<RecordingDelegate>();
  view->setDelegate(delegate);
  const auto button = view->backButton();
  // An origin of (0, 278) with centre (30, 293) makes the button 60 by 30.
  EXPECT_EQ(button->frame().origin, (ui::Point{0, 278})) << "centred at (30, 293) at its image's size";
  EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "Back");
  // The action is bound to touch-down only, so touch-up-inside dismisses nothing.
  button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(delegate->dismissals, 0);
  button->sendActionsForControlEvents(ui::ControlEventTouchDown);
  EXPECT_EQ(delegate->dismissals, 1);
  // Setting the delegate again does not add a second action, so one touch still counts once.
  view->setDelegate(delegate);  // set again: still one action
  button->sendActionsForControlEvents(ui::ControlEventTouchDown);
  EXPECT_EQ(delegate->dismissals, 2);
}

}  // namespace
