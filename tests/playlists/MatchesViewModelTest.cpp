// What the matches screen shows for each state of the matcher and of the splash timer.

#include <gtest/gtest.h>

#include "Classes/playlists/MatchesViewModel.h"
#include "tests/support/TestEnvironment.h"

namespace zarn::test {
namespace {

using Matcher = MusicLibraryMatcher;

// Only the environment is needed: MatchesView::of is checked on hand-built states, without any
// screen or matcher.
class MatchesViewModelTest : public EnvironmentTest {};

// Fields not named here keep their defaults, so failReason, runReason and libraryIsEmpty start
// unset.
MatchesState state(Matcher::Status status, std::size_t matched, std::size_t titles = 0, bool splash = false) {
  return {.status = status, .matchedCount = matched, .sectionTitleCount = titles, .splashShowing = splash};
}

TEST_F(MatchesViewModelTest, WhatShowsInOrderOfPrecedence) {
  // Sets failReason after building the state, since the state helper has no parameter for it.
  auto failed = [](int reason, std::size_t matched) {
    auto s = state(Matcher::Failed, matched);
    s.failReason = reason;
    return s;
  };
  auto emptyLibrary = state(Matcher::Finished, 0);
  // Finished with zero matches is "no matches" unless libraryIsEmpty is set, which makes it the
  // empty-library page.
  emptyLibrary.libraryIsEmpty = true;
  struct Case {
    const char* what;
    MatchesState state;
    MatchesPage page;
    std::string headingKey;
  };
  // The sections page needs Finished, more than 20 matches and more than 5 section titles: 20 in 6
  // sections, 30 in 5 sections and 21 in 6 while running all stay a plain list, and a failed run
  // with 3 matches still shows them.
  const std::vector<Case> cases = {
      {"splash over a long list", state(Matcher::Finished, 30, 8, true), MatchesPage::Progress,
       "Matches_ProgressScreen_Heading_FirstTime"},
      {"nothing yet, running", state(Matcher::Running, 0), MatchesPage::Progress,
       "Matches_ProgressScreen_Heading_FirstTime"},
      {"switched off", state(Matcher::Disabled, 0), MatchesPage::Disabled, "Matches_EmptyResults_DisabledByUser"},
      {"no music", emptyLibrary, MatchesPage::EmptyLibrary, "Matches_EmptyResults_EmptyLibrary"},
      {"no matches", state(Matcher::Finished, 0), MatchesPage::NoMatches, "Matches_EmptyResults_NoMatches"},
      {"request failed", failed(Matcher::RequestFailed, 0), MatchesPage::ServiceFailure,
       "Matches_EmptyResults_ServiceFailure"},
      {"no matcher", MatchesState{.noMatcher = true}, MatchesPage::Unavailable, "Matches_EmptyResults_Unavailable"},
      {"library failed", failed(Matcher::QueryFailed, 0), MatchesPage::LibraryFailure,
       "Matches_EmptyResults_LibraryFailure"},
      {"unknown", state(Matcher::Unknown, 0), MatchesPage::Empty, ""},
      {"cancelled", state(Matcher::Cancelled, 0), MatchesPage::Empty, ""},
      {"21 in 6 sections", state(Matcher::Finished, 21, 6), MatchesPage::Sections, ""},
      {"20 in 6 sections", state(Matcher::Finished, 20, 6), MatchesPage::List, ""},
      {"30 in 5 sections", state(Matcher::Finished, 30, 5), MatchesPage::List, ""},
      {"21 in 6 sections, running", state(Matcher::Running, 21, 6), MatchesPage::List, ""},
      {"a few, failed", failed(Matcher::RequestFailed, 3), MatchesPage::List, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MatchesView view = MatchesView::of(c.state);
    EXPECT_EQ(view.page, c.page);
    EXPECT_EQ(view.headingKey, c.headingKey);
    // A full-screen page shows whenever the splash is up or nothing was matched; every case checks
    // this, including Unknown and Cancelled with their empty heading.
    EXPECT_EQ(view.isFullScreenPage(), c.state.splashShowing || c.state.matchedCount == 0);
  }
}

TEST_F(MatchesViewModelTest, TheProgressPageSaysWhyTheLibraryIsChecked) {
  const std::vector<std::pair<int, std::string>> cases = {
      {Matcher::FirstTime, "FirstTime"}, {Matcher::Update, "Update"}, {Matcher::Refresh, "Refresh"}};
  // Each run reason picks both a heading key and a subheading key ending in the same word.
  for (const auto& [reason, word] : cases) {
    auto s = state(Matcher::Running, 0);
    s.runReason = reason;
    const MatchesView view = MatchesView::of(s);
    EXPECT_EQ(view.headingKey, "Matches_ProgressScreen_Heading_" + word);
    EXPECT_EQ(view.subheadingKey, "Matches_ProgressScreen_SubHeading_" + word);
  }
  auto odd = state(Matcher::Running, 0);
  // A run reason outside FirstTime, Update and Refresh gives no heading key at all.
  odd.runReason = 7;
  EXPECT_EQ(MatchesView::of(odd).headingKey, "");
}

TEST_F(MatchesViewModelTest, TheListsHeaderAndFooter) {
  auto running = state(Matcher::Running, 5);
  running.progressPercent = 40;
  auto failedServer = state(Matcher::Failed, 2);
  failedServer.failReason = Matcher::RequestFailed;
  struct Case {
    const char* what;
    MatchesState state;
    std::optional<std::string> header;
    std::optional<std::string> footer;
  };
  // A running list footer counts from 5 matches ("5 artists so far", none at 4), a finished one
  // from 6 (none at 5). A failed run's header wording depends on failReason: RequestFailed blames
  // the service, the unset default blames the library. Full-screen pages have neither header nor
  // footer.
  const std::vector<Case> cases = {
      {"running", running, "5 artists found, 40% done", "5 artists so far"},
      {"running, 4", state(Matcher::Running, 4), "4 artists found, 0% done", ""},
      {"failed at the service", failedServer, "Matching stopped before the end. Pull down to try again.", ""},
      {"failed reading", state(Matcher::Failed, 2), "Matching stopped: your music library could not be read.", ""},
      {"finished, 5", state(Matcher::Finished, 5), std::nullopt, ""},
      {"finished, 6", state(Matcher::Finished, 6), std::nullopt, "6 artists"},
      {"sections", state(Matcher::Finished, 21, 6), std::nullopt, "21 artists"},
      {"full-screen page", state(Matcher::Finished, 0), std::nullopt, std::nullopt},
      {"splash", state(Matcher::Running, 9, 0, true), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const MatchesView view = MatchesView::of(c.state);
    EXPECT_EQ(view.header, c.header);
    EXPECT_EQ(view.footer, c.footer);
  }
}

}  // namespace
}  // namespace zarn::test
