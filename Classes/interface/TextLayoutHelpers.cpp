/*
 * Lays out text using the interface kit's text metrics. Line breaking packs space-separated words
 * greedily and cuts any word that cannot fit alone. adjustedFont lowers the point size in two
 * passes, and the text image takes its size from the fitted font. Characters are walked with the
 * UTF-8 and UTF-16 helpers, so a multi-byte character is never split.
 */
#include "Classes/interface/TextLayoutHelpers.h"

#include <limits>

#include "Classes/model/TextUnits.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextMetrics.h"

namespace zarn {

namespace {

constexpr std::size_t kShortWordLength = 11;  // words shorter than this are cut to fit
constexpr std::size_t kLongWordHead = 10;     // longer words are cut after this many characters
constexpr ui::Float kSmallestFontSize = 10;
constexpr int kMostFontSteps = 1000;  // a bound for absurd starting sizes

// Splits at each single space and keeps empty pieces: "a  b" gives "a", "", "b", and "" gives one
// empty word.
std::vector<std::string_view> splitAtSpaces(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (;;) {
    const auto space = text.find(' ', start);
    if (space == std::string_view::npos) {
      words.push_back(text.substr(start));
      return words;
    }
    words.push_back(text.substr(start, space - start));
    start = space + 1;
  }
}

bool fits(std::string_view line, const ui::Font& font, ui::Float maxWidth) {
  return ui::sizeWithFont(line, font).width <= maxWidth;
}

// The text without its last character.
std::string_view dropLastCharacter(std::string_view text) {
  std::size_t last = 0;
  // Steps from character start to character start by the size decodeUtf8At reports, so `last` ends
  // on the final character's start and the cut keeps whole characters.
  for (std::size_t offset = 0; offset < text.size();) {
    last = offset;
    offset += decodeUtf8At(text, offset).size;
  }
  return text.substr(0, last);
}

// Adds a word that does not fit the width even on a line of its own.
void addCutWord(std::string_view word, const ui::Font& font, ui::Float maxWidth, std::vector<std::string>& lines) {
  std::string_view head;
  if (utf16Length(word) < kShortWordLength) {
    // Ends at the empty head when nothing fits (a width of zero or less).
    head = word;
    while (!head.empty() && !fits(head, font, maxWidth)) head = dropLastCharacter(head);
  } else {
    head = utf16Prefix(word, kLongWordHead);
  }
  lines.push_back(std::string(head) + "-");
  const auto tail = word.substr(head.size());
  if (!tail.empty()) lines.emplace_back(tail);
}

}  // namespace

std::vector<std::string> breakIntoLinesWithMaxWidth(std::string_view text, ui::Float maxWidth, const ui::Font& font) {
  const auto words = splitAtSpaces(text);
  std::vector<std::string> lines;
  std::string current;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const bool last = i + 1 == words.size();
    // The space is added before measuring, so a line that cannot take the next word is stored with
    // that trailing space.
    if (i > 0 && !current.empty()) current += ' ';
    std::string candidate = current + std::string(words[i]);
    // A word that does not fit closes the current line only when that line has content; on an
    // empty line the word goes straight to the cut check below.
    if (!fits(candidate, font, maxWidth) && !current.empty()) {
      // The finished line keeps its space; the word starts the next line.
      lines.push_back(std::move(current));
      current.clear();
      candidate = std::string(words[i]);
    }
    if (fits(candidate, font, maxWidth)) {
      current = std::move(candidate);
      // Only the last word pushes the open line; earlier lines are pushed when a word overflows
      // them or is cut.
      if (last) lines.push_back(current);
    } else {
      addCutWord(words[i], font, maxWidth, lines);
      // After a cut the tail already has its own line, so the next word starts a new line.
      current.clear();
    }
  }
  return lines;
}

ui::Font adjustedFont(std::string_view text, const ui::Font& font, ui::Size size) {
  ui::Font current = font;
  auto shrink = [&current](auto tooBig) {
    // Lowers the size one point per step until the test passes. If the next size would fall below
    // 10 points, it returns false and keeps the last size. For example, at 12 points with text
    // that is always too wide, the font goes 12, 11, 10 and then returns false. The step bound
    // ends the loop after 1000 steps and returns true.
    for (int step = 0; step < kMostFontSteps && tooBig(current); ++step) {
      const ui::Float smaller = current.pointSize() - 1;
      if (smaller < kSmallestFontSize) return false;
      current = current.fontWithSize(smaller);
    }
    return true;
  };

  std::string_view longest;
  std::size_t longestLength = 0;
  for (auto word : splitAtSpaces(text)) {
    const auto length = utf16Length(word);
    // The longest word is chosen by UTF-16 length, not by measured width; on a tie the first one
    // wins.
    if (length > longestLength) longest = word, longestLength = length;
  }
  const bool canShrinkFurther =
      shrink([&](const ui::Font& f) { return ui::sizeWithFont(longest, f).width > size.width; });
  // If the longest word cannot fit even at the smallest size, the height pass is skipped and the
  // last size reached is returned.
  if (!canShrinkFurther) return current;
  constexpr ui::Float kUnbounded = std::numeric_limits<ui::Float>::max();
  shrink([&](const ui::Font& f) {
    // The text is measured wrapped at the width with an unlimited height, so the full wrapped
    // height is compared.
    return ui::sizeWithFont(text, f, ui::Size{size.width, kUnbounded}).height > size.height;
  });
  return current;
}

std::shared_ptr<ui::Image> imageRepresentationWithFont(std::string_view text, const ui::Font& font,
                                                       const ui::Color& color, ui::Size size) {
  const ui::Font fitted = adjustedFont(text, font, size);
  return ui::Image::imageWithSize(ui::sizeWithFont(text, fitted, size));
}

}  // namespace zarn
