#pragma once
// What the matches screen shows, decided from the matcher's published state and whether the
// splash timer still holds the progress page up. In order of precedence:
//
//   splash timer running                                    progress page
//   no matches, Running                                     progress page
//   no matches, Disabled                                    disabled page with the switch
//   no matches, Finished                                    empty-library or no-matches page
//   no matches, Failed                                      the library's or the service's failure page
//   no matcher (the launch never reached the service)       unavailable page
//   no matches, Unknown or Cancelled                        empty page
//   matches, not Running, > 5 section titles, > 20 artists  sectioned list with the side index
//   matches otherwise                                       flat list (under a header while
//                                                           Running, or after a failure)

#include <cstddef>
#include <optional>
#include <string>

#include "Classes/musiclibrary/MusicLibraryMatcher.h"

namespace zarn {

// The inputs, read from the matcher (none: no matcher yet).
struct MatchesState {
  MusicLibraryMatcher::Status status = MusicLibraryMatcher::Unknown;
  int failReason = MusicLibraryMatcher::QueryFailed;
  int runReason = MusicLibraryMatcher::FirstTime;
  std::size_t matchedCount = 0;
  std::size_t sectionTitleCount = 0;
  int progressPercent = 0;
  bool libraryIsEmpty = false;
  bool splashShowing = false;
  bool noMatcher = false;

  static MatchesState of(const MusicLibraryMatcher* matcher, bool splashShowing);
};

enum class MatchesPage {
  Progress,
  Disabled,
  EmptyLibrary,
  NoMatches,
  LibraryFailure,
  ServiceFailure,
  Unavailable,
  Empty,
  Sections,
  List
};

struct MatchesView {
  static constexpr std::size_t kSectionsAboveArtists = 20;
  static constexpr std::size_t kSectionsAboveTitles = 5;
  static constexpr std::size_t kLoadingFooterAbove = 4;
  static constexpr std::size_t kLoadedFooterAbove = 5;

  MatchesPage page = MatchesPage::Empty;
  // The localisation keys of a full-screen page's heading and subheading ("" for none).
  std::string headingKey;
  std::string subheadingKey;
  // The list's header label text, when it has one.
  std::optional<std::string> header;
  // The footer label's text ("" for a blank footer); none for no footer at all.
  std::optional<std::string> footer;

  static MatchesView of(const MatchesState& state);

  // One full-screen cell in place of the list.
  bool isFullScreenPage() const { return page != MatchesPage::Sections && page != MatchesPage::List; }
};

}  // namespace zarn
