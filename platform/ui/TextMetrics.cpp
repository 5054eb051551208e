/*
 * Measures and wraps text the same way on every machine, from a table of advance units per code
 * point. Text is decoded from UTF-8, the units of its code points are summed as integers, and the
 * sum is scaled once by the font's weight factor and point size. Wrapping splits the text into
 * paragraphs at line feeds, lays word tokens (leading blanks plus a word) onto lines, and breaks
 * between characters when a word is wider than the line. The public functions all decode first and
 * then measure or wrap. Measured sizes round up to whole points, while advanceWidth and textWidth
 * stay unrounded.
 */
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {

// Advance widths in thousandths of the point size, by class of character.
int advanceUnits(char32_t c) {
  // Control characters, including line feeds, take no width, so a line feed inside textWidth's
  // input adds nothing.
  if (c == U'\n' || c == U'\r' || c < 0x20 || c == 0x7F) return 0;
  if (c == U' ' || c == U'\t' || c == 0xA0) return 278;
  // The first test that matches wins, so 'l' is 250 and 'f' is 333 even though both are lowercase
  // letters.
  if (c < 0x80) {
    if (std::u32string_view(U"ijl.,:;'!|`").find(c) != std::u32string_view::npos) return 250;
    if (std::u32string_view(U"ftrI()[]{}-\"/\\").find(c) != std::u32string_view::npos) return 333;
    if (c == U'm' || c == U'w') return 833;
    if (c == U'M' || c == U'W' || c == U'@' || c == U'%') return 889;
    if (c >= U'a' && c <= U'z') return 556;
    if (c >= U'A' && c <= U'Z') return 667;
    if (c >= U'0' && c <= U'9') return 556;
    return 584;  // other signs
  }
  // These are the East Asian wide ranges (Hangul, CJK, fullwidth forms) and the emoji blocks; each
  // takes a full em.
  const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                    (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                    (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
  if (wide) return 1000;
  if (c == 0x2026) return 1000;            // ellipsis
  // Combining marks take no width, so a letter followed by its mark measures the same as the
  // letter alone.
  if (c >= 0x300 && c <= 0x36F) return 0;  // combining marks
  return 556;
}

// Weight factor in thousandths.
int weightPermille(const Font& font) {
  switch (font.weight()) {
    case FontWeight::Light:
      return 950;
    case FontWeight::Regular:
      return 1000;
    case FontWeight::Semibold:
      return 1050;
    case FontWeight::Bold:
      return 1100;
    case FontWeight::Black:
      return 1150;
  }
  // Reached only for a weight value outside the listed cases, which is then treated as regular.
  return 1000;
}

// Widths are summed in integer units and scaled once, so that a sum never depends on the order of
// floating-point additions.
Float unitsToPoints(long long units, const Font& font) {
  // Example: 'm' (833 units) in a 12-point font measures 833 × 1000 × 12 / 1,000,000 = 9.996
  // points at regular weight and 833 × 1100 × 12 / 1,000,000 = 10.9956 points at bold.
  return static_cast<Float>(units) * weightPermille(font) * font.pointSize() / 1'000'000.0;
}

long long unitsOf(std::u32string_view text) {
  long long units = 0;
  for (char32_t c : text) units += advanceUnits(c);
  return units;
}

// The same three characters that make up the 278-unit blank class in advanceUnits.
bool isBlank(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0; }

std::u32string_view trimTrailingBlanks(std::u32string_view line) {
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  return line;
}

// Trailing blanks are dropped before summing, so "ab  " measures the same as "ab"; leading blanks
// still count.
Float lineWidth(std::u32string_view line, const Font& font) {
  return unitsToPoints(unitsOf(trimTrailingBlanks(line)), font);
}

// The loop runs through i == size, so the last piece is always pushed: n line feeds give n + 1
// paragraphs, "a\n" gives "a" and "", and empty text gives one empty paragraph. A carriage return
// just before a line feed is dropped.
std::vector<std::u32string_view> paragraphs(std::u32string_view text) {
  std::vector<std::u32string_view> result;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      std::u32string_view p = text.substr(start, i - start);
      if (!p.empty() && p.back() == U'\r') p.remove_suffix(1);
      result.push_back(p);
      start = i + 1;
    }
  }
  return result;
}

// Breaks a piece that is wider than the line between characters (at least one per line).
void breakCharacters(std::u32string_view piece, const Font& font, Float width, std::vector<std::u32string>& lines,
                     std::u32string& current) {
  // The check needs a non-empty current line, so every line gets at least one character, even a
  // character that is wider than the width on its own. A blank that falls at a break is dropped
  // rather than starting the next line.
  for (char32_t c : piece) {
    std::u32string candidate = current + c;
    if (!current.empty() && lineWidth(candidate, font) > width) {
      lines.push_back(current);
      current.clear();
      if (isBlank(c)) continue;
      candidate = std::u32string(1, c);
    }
    current = std::move(candidate);
  }
}

std::vector<std::u32string> wrap(std::u32string_view text, const Font& font, Float width, LineBreakMode mode) {
  std::vector<std::u32string> lines;
  for (std::u32string_view paragraph : paragraphs(text)) {
    std::u32string current;
    // Only CharacterWrap breaks anywhere; every other mode, including clipping and truncation,
    // wraps at words.
    if (mode == LineBreakMode::CharacterWrap) {
      breakCharacters(paragraph, font, width, lines, current);
      lines.push_back(current);
      continue;
    }
    std::size_t i = 0;
    while (i < paragraph.size()) {
      // One token: the blanks before a word, then the word.
      std::size_t wordStart = i;
      while (wordStart < paragraph.size() && isBlank(paragraph[wordStart])) ++wordStart;
      std::size_t wordEnd = wordStart;
      while (wordEnd < paragraph.size() && !isBlank(paragraph[wordEnd])) ++wordEnd;
      const std::u32string_view blanks = paragraph.substr(i, wordStart - i);
      const std::u32string_view word = paragraph.substr(wordStart, wordEnd - wordStart);
      i = wordEnd;

      std::u32string candidate = current;
      candidate += blanks;
      candidate += word;
      // A token with no word (blanks at the end of the paragraph) is always appended. Example at
      // 12 points with a width of 20: "ab" is 1112 units = 13.344 points and fits, while "ab cd"
      // is 2502 units = 30.024 points, so "cd" moves to the next line.
      if (lineWidth(candidate, font) <= width || word.empty()) {
        current = std::move(candidate);
        continue;
      }
      // The finished line keeps the token's blanks at its end; they do not count towards its
      // width. The word then starts the next line whole, or is broken by characters if it is still
      // too wide.
      if (!trimTrailingBlanks(current).empty()) {
        current += blanks;  // the blanks end the finished line
        lines.push_back(current);
        current.clear();
        if (lineWidth(word, font) <= width) {
          current = std::u32string(word);
          continue;
        }
      } else {
        current.clear();  // a line of blanks only gives way to the word
      }
      breakCharacters(word, font, width, lines, current);
    }
    // Each paragraph always yields at least one line, which is empty for an empty paragraph.
    lines.push_back(current);
  }
  return lines;
}

Size measureLines(const std::vector<std::u32string>& lines, const Font& font) {
  Float widest = 0;
  for (const auto& line : lines) widest = std::max(widest, lineWidth(line, font));
  // Example: two lines at 12 points give a height of ceil(2 × 14.4) = ceil(28.8) = 29.
  return {std::ceil(widest), std::ceil(static_cast<Float>(lines.size()) * font.lineHeight())};
}

}  // namespace

// At 12 points these give a line height of 14.4, an ascender of 9.24 and a descender of -2.76.
Float Font::lineHeight() const { return size_ * 1.2; }
Float Font::ascender() const { return size_ * 0.77; }
Float Font::descender() const { return -size_ * 0.23; }
Float Font::capHeight() const { return size_ * 0.72; }
Float Font::xHeight() const { return size_ * 0.53; }

Float advanceWidth(char32_t character, const Font& font) { return unitsToPoints(advanceUnits(character), font); }

// Trailing blanks count here, unlike in the sizeWithFont overloads, which measure through
// lineWidth.
Float textWidth(std::string_view text, const Font& font) { return unitsToPoints(unitsOf(decodeUtf8(text)), font); }

Size sizeWithFont(std::string_view text, const Font& font) {
  if (text.empty()) return {};
  std::vector<std::u32string> lines;
  const std::u32string decoded = decodeUtf8(text);
  // There is no wrapping: each paragraph becomes one line, and only its trailing blanks are left
  // out of its width.
  for (auto p : paragraphs(decoded)) lines.emplace_back(p);
  return measureLines(lines, font);
}

Size sizeWithFont(std::string_view text, const Font& font, Size constraint, LineBreakMode mode) {
  if (text.empty()) return {};
  const std::u32string decoded = decodeUtf8(text);
  std::vector<std::u32string> lines = wrap(decoded, font, constraint.width, mode);
  // Example: a height of 30 at 12 points keeps floor(30 / 14.4) = 2 lines, and a height of 10
  // still keeps 1. A height of the largest Float never cuts any lines.
  const Float maxLines = std::floor(constraint.height / font.lineHeight());
  if (maxLines < static_cast<Float>(lines.size())) lines.resize(static_cast<std::size_t>(std::max<Float>(1, maxLines)));
  return measureLines(lines, font);
}

Size sizeWithFont(std::string_view text, const Font& font, Float width, LineBreakMode mode) {
  if (text.empty()) return {};
  const std::u32string decoded = decodeUtf8(text);
  // The whole text is measured as one line, with line feeds counting as nothing and trailing
  // blanks not counting. Only the width is capped, and the height is always one rounded line.
  const Float full = std::ceil(lineWidth(decoded, font));
  return {std::min(full, width), std::ceil(font.lineHeight())};
}

std::vector<std::string> wrapLines(std::string_view text, const Font& font, Float width, LineBreakMode mode) {
  std::vector<std::string> result;
  // Empty text gives no lines at all, rather than one empty line.
  if (text.empty()) return result;
  for (const auto& line : wrap(decodeUtf8(text), font, width, mode)) result.push_back(encodeUtf8(line));
  return result;
}

std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    // The length of the sequence is read from the lead byte. A continuation byte or an unknown
    // lead byte gives 0 and is read as U+FFFD.
    int length = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    // On a bad or cut-off sequence only one byte is consumed, so the bytes after it are read again
    // as new lead bytes.
    if (length == 0 || i + length > text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t c = length == 1 ? b0 : b0 & (0xFF >> (length + 1));
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b >> 6) != 0x2) {
        valid = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
    }
    if (!valid) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(c);
    i += length;
  }
  return out;
}

std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    // The byte count is chosen by the value of the code point: 1 byte below 0x80, 2 below 0x800, 3
    // below 0x10000, and 4 otherwise.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace ui
