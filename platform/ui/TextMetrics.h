#pragma once
// Deterministic text measuring: the same sizes on every machine, from a fixed table of advance widths
// (TextMetrics.cpp is the one place that holds the rules; replace that file to change them).
//
// Rules:
// - Each character advances by (units / 1000) x the point size, units taken by the class of the
//   character (a blank 278, narrow letters 250, ..., CJK 1000), scaled by the weight of the font
//   (light 0.95, regular 1, semibold 1.05, bold 1.1, black 1.15).
// - A line is the point size x 1.2 high. A measured size is rounded up to whole points: width =
//   ceil(widest line), height = ceil(lines x line height). Empty text measures (0, 0).
// - Blanks at the end of a wrapped line do not count towards its width.
// - Word wrapping breaks at blanks; a word wider than the line is broken between characters.
//   A line feed always starts a new line.
// - Within a constraint, as many lines as fit in its height are kept (at least one).

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

namespace ui {

enum class LineBreakMode { WordWrap, CharacterWrap, Clip, HeadTruncation, TailTruncation, MiddleTruncation };
enum class TextAlignment { Left, Center, Right, Justified, Natural };

// The width of one character in `font`, unrounded.
Float advanceWidth(char32_t character, const Font& font);
// The unrounded width of `text` laid on one line (line feeds count as nothing).
Float textWidth(std::string_view text, const Font& font);

// Text on unbounded lines: one line per line feed, no wrapping.
Size sizeWithFont(std::string_view text, const Font& font);
// Text wrapped within `constraint` (word or character wrapping; the truncating and clipping modes
// wrap at words as the platform does for multi-line measuring).
Size sizeWithFont(std::string_view text, const Font& font, Size constraint,
                  LineBreakMode mode = LineBreakMode::WordWrap);
// One line at most `width` wide: the width of the text, cut to `width` when longer.
Size sizeWithFont(std::string_view text, const Font& font, Float width, LineBreakMode mode);

// The lines of `text` as wrapping lays them within `width` (no height limit); trailing blanks kept.
std::vector<std::string> wrapLines(std::string_view text, const Font& font, Float width,
                                   LineBreakMode mode = LineBreakMode::WordWrap);

// UTF-8 helpers shared by the kit: decoding (invalid bytes read as U+FFFD) and encoding.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

}  // namespace ui
