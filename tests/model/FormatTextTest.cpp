/*
 * Checks formatChecked, which fills a printf-style format from typed arguments. It returns nothing
 * unless every specifier meets an argument of the right kind, every argument is used, and the
 * format has no specifier it refuses.
 */
#include "Classes/model/FormatText.h"

#include <gtest/gtest.h>

namespace {

using zarn::FormatArgument;

TEST(FormatTextTest, FormatsMatchingSpecifiersAndRefusesTheRest) {
  struct Case {
    const char* format;
    std::vector<FormatArgument> arguments;
    std::optional<std::string> result;
  };
  // %@ takes text and %d or %ld an integer. %1$ and %2$ pick arguments by position, and %% writes
  // one percent sign. %.1f turns 2.25 into "2.2".
  const Case cases[] = {
      {"%d %@ ago", {std::int64_t{3}, std::string("hours")}, "3 hours ago"},
      {"in %ld %@", {std::int64_t{1}, std::string("day")}, "in 1 day"},
      {"%2$@ : %1$d", {std::int64_t{5}, std::string("n")}, "n : 5"},
      {"%0.2d:%.2d %%", {std::int64_t{4}, std::int64_t{7}}, "04:07 %"},
      {"%.1f km", {2.25}, "2.2 km"},
      {"plain", {}, "plain"},
      {"%d %@", {std::int64_t{1}}, std::nullopt},                 // too few
      {"%d", {std::int64_t{1}, std::string("x")}, std::nullopt},  // too many
      {"%@", {std::int64_t{1}}, std::nullopt},                    // wrong kind
      {"%d", {std::string("x")}, std::nullopt},                   // wrong kind
      {"%n", {std::int64_t{1}}, std::nullopt},                    // never written
      {"%*d", {std::int64_t{1}, std::int64_t{2}}, std::nullopt},  // width from arguments
      {"50%", {}, std::nullopt},                                  // cut short
  };
  // The format is streamed on failure so the failing case is named.
  for (const auto& c : cases) {
    EXPECT_EQ(zarn::formatChecked(c.format, c.arguments), c.result) << c.format;
  }
}

}  // namespace
