// The device music library stand-in: songs from a file, grouped by the artists query.

#include <gtest/gtest.h>

#include "platform/foundation/Files.h"
#include "platform/media/MusicLibrary.h"
#include "tests/support/TestEnvironment.h"

namespace {

// Loads the shared default music library from a tab-separated artist and title file and checks
// that the artists query gives one collection per exact artist text. The single test writes the
// file and loads it, then checks the collections in order. It ends by checking that a failed
// reload keeps the loaded songs and that forced query failure throws.
class MusicLibraryTest : public zarn::test::EnvironmentTest {};

TEST_F(MusicLibraryTest, TheArtistsQueryGroupsTheFilesSongsByExactArtist) {
  const auto file = ns::homeDirectory() / "library.txt";
  // The expected counts show several things. The '#' line and the blank line add no song. The CRLF
  // line joins the LF ones under Ana Lark. Empty artists share one collection with no artist. A
  // line with no tab still counts as a Brass Harbour song.
  ASSERT_TRUE(ns::writeFileAtomically(file,
                                      "# artist\ttitle\n"
                                      "Ana Lark\tOne\r\n"
                                      "\tNobody's song\n"
                                      "ana lark\tTwo\n"
                                      "\n"
                                      "Ana Lark\tThree\n"
                                      "Brass Harbour\n"
                                      "\tAnother nobody's song\n"));
  auto& library = media::MusicLibrary::defaultLibrary();
  ASSERT_TRUE(library.loadSongsFromFile(file));

  const auto collections = library.artistsQuery();
  // The expected order follows each artist's first appearance in the file. "ana lark" stays apart
  // from "Ana Lark" because grouping is by exact text.
  ASSERT_EQ(collections.size(), 4u);
  EXPECT_EQ(collections[0].representativeArtist, "Ana Lark");
  EXPECT_EQ(collections[0].count, 2);
  EXPECT_EQ(collections[1].representativeArtist, std::nullopt);
  EXPECT_EQ(collections[1].count, 2);
  EXPECT_EQ(collections[2].representativeArtist, "ana lark");
  EXPECT_EQ(collections[3].representativeArtist, "Brass Harbour");
  EXPECT_EQ(collections[3].count, 1);

  EXPECT_FALSE(library.loadSongsFromFile(ns::homeDirectory() / "missing.txt"));
  EXPECT_EQ(library.artistsQuery().size(), 4u);  // the songs stay

  library.setQueriesFail(true);
  EXPECT_THROW(library.artistsQuery(), media::MusicLibraryQueryError);
}

}  // namespace
