/*
 * Decides what the matches screen shows in two steps. `MatchesState::of` copies the matcher's
 * status, reasons, counts and the splash flag into a plain value. `MatchesView::of` then picks the
 * page, the text keys, the header and the footer from that value alone. A splash, or zero matches,
 * leads to a full-screen page; otherwise it is a plain or sectioned list.
 */
#include "Classes/playlists/MatchesViewModel.h"

#include <vector>

#include "Classes/model/FormatText.h"
#include "platform/foundation/LocalizedString.h"

namespace zarn {
namespace {

using Matcher = MusicLibraryMatcher;

void setProgressTexts(MatchesView& view, int runReason) {
  // Any other run reason leaves both keys empty, so the page shows a blank heading.
  switch (runReason) {
    case Matcher::FirstTime:
      view.headingKey = "Matches_ProgressScreen_Heading_FirstTime";
      view.subheadingKey = "Matches_ProgressScreen_SubHeading_FirstTime";
      break;
    case Matcher::Update:
      view.headingKey = "Matches_ProgressScreen_Heading_Update";
      view.subheadingKey = "Matches_ProgressScreen_SubHeading_Update";
      break;
    case Matcher::Refresh:
      view.headingKey = "Matches_ProgressScreen_Heading_Refresh";
      view.subheadingKey = "Matches_ProgressScreen_SubHeading_Refresh";
      break;
    default:
      break;
  }
}

MatchesPage emptyPageFor(const MatchesState& state) {
  // Checked before the status, which is not read when there is no matcher.
  if (state.noMatcher) return MatchesPage::Unavailable;
  switch (state.status) {
    case Matcher::Running:
      return MatchesPage::Progress;
    case Matcher::Disabled:
      return MatchesPage::Disabled;
    case Matcher::Finished:
      return state.libraryIsEmpty ? MatchesPage::EmptyLibrary : MatchesPage::NoMatches;
    case Matcher::Failed:
      // A failed request found nothing out: it is no answer that the artists have no videos.
      return state.failReason != Matcher::QueryFailed ? MatchesPage::ServiceFailure : MatchesPage::LibraryFailure;
    default:
      // Unknown and any other status give the empty page, which has no heading key.
      return MatchesPage::Empty;
  }
}

std::string headingKeyOf(MatchesPage page) {
  switch (page) {
    case MatchesPage::Disabled:
      return "Matches_EmptyResults_DisabledByUser";
    case MatchesPage::EmptyLibrary:
      return "Matches_EmptyResults_EmptyLibrary";
    case MatchesPage::NoMatches:
      return "Matches_EmptyResults_NoMatches";
    case MatchesPage::LibraryFailure:
      return "Matches_EmptyResults_LibraryFailure";
    case MatchesPage::ServiceFailure:
      return "Matches_EmptyResults_ServiceFailure";
    case MatchesPage::Unavailable:
      return "Matches_EmptyResults_Unavailable";
    default:
      // Progress, Empty, List and Sections have no heading key.
      return {};
  }
}

}  // namespace

MatchesState MatchesState::of(const MusicLibraryMatcher* matcher, bool splashShowing) {
  MatchesState state{.splashShowing = splashShowing};
  state.noMatcher = !matcher;
  if (!matcher) return state;
  state.status = matcher->status();
  state.failReason = matcher->failReason();
  state.runReason = matcher->runReason();
  state.matchedCount = matcher->matchedArtists().size();
  // Missing sections count as 0, which keeps the view from choosing the sectioned page.
  state.sectionTitleCount = matcher->snapshot().sections ? matcher->snapshot().sections->titles.size() : 0;
  state.progressPercent = matcher->matchProgressPercent();
  state.libraryIsEmpty = matcher->libraryIsEmpty();
  return state;
}

MatchesView MatchesView::of(const MatchesState& state) {
  MatchesView view;
  const bool running = state.status == Matcher::Running;
  const auto count = static_cast<std::int64_t>(state.matchedCount);

  // The splash wins even with matched artists: a splash with 12 matches still shows the progress
  // page.
  if (state.splashShowing || state.matchedCount == 0) {
    view.page = state.splashShowing ? MatchesPage::Progress : emptyPageFor(state);
    if (view.page == MatchesPage::Progress) {
      setProgressTexts(view, state.runReason);
    } else {
      view.headingKey = headingKeyOf(view.page);
    }
    return view;
  }

  const bool sections =
      !running && state.sectionTitleCount > kSectionsAboveTitles && state.matchedCount > kSectionsAboveArtists;
  view.page = sections ? MatchesPage::Sections : MatchesPage::List;
  // Only the plain list gets a header: the count and percent while running, or an error line after
  // a failure.
  if (!sections && running) {
    view.header = localizedFormat("Matches_AppendingRows_TableHeader", {count, std::int64_t{state.progressPercent}});
  } else if (!sections && state.status == Matcher::Failed) {
    view.header =
        ns::localizedString(state.failReason != Matcher::QueryFailed ? "Matches_AppendingRows_TableHeader_ErrorServer"
                                                                     : "Matches_AppendingRows_TableHeader_ErrorQuery");
  }

  // The footer is never absent on list pages; below the threshold it is an empty string.
  if (running && state.matchedCount > kLoadingFooterAbove) {
    view.footer = localizedFormat("Matches_Footer_Loading", {count});
  } else if (!running && state.matchedCount > kLoadedFooterAbove) {
    view.footer = localizedFormat("Matches_Footer_Loaded", {count});
  } else {
    view.footer = "";
  }
  return view;
}

}  // namespace zarn
